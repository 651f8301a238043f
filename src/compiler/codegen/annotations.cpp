// Statement annotations (a short text, the code range and the source line of every statement
// that emits code) and the metadata record packed for the listing and symbol writers.
#include <algorithm>
#include <cctype>
#include <variant>

#include "compiler/codegen/codegen.h"
#include "compiler/codegen/tree_walk.h"

namespace quendel {

namespace {

std::string render_value(const Expr& e) {
    if (auto n = e.as<expr::Number>()) return std::to_string(n->value);
    if (auto v = e.as<expr::Var>()) return v->name;
    if (auto s = e.as<expr::StringLit>()) {
        std::string out = "\"";
        for (char ch : s->text) {
            out += ch;
            if (ch == '"') out += '"';
        }
        return out + "\"";
    }
    return "...";
}

std::string type_name_of(const VarType* type) {
    if (!type) return "int";
    switch (type->kind) {
    case VarType::Str: return "string";
    case VarType::Float: return "float";
    case VarType::Word: return "word";
    case VarType::Array: return "array";
    case VarType::WordArray: return "word_array";
    default: return "int";
    }
}

template <class Symbol, class Key>
void stable_sort_by(std::vector<Symbol>& list, Key key) {
    std::stable_sort(list.begin(), list.end(), [&](const Symbol& a, const Symbol& b) { return key(a) < key(b); });
}

}  // namespace

std::string statement_kind_words(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        auto ch = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(ch)) out += ' ';
        out += static_cast<char>(std::tolower(ch));
    }
    return out;
}

std::string annotation_text(const Stmt& stmt) {
    if (auto v = stmt.as<stmt::VarDecl>()) return "var " + v->name;
    if (auto a = stmt.as<stmt::Assign>()) return a->name + " = ...";
    if (auto p = stmt.as<stmt::Print>()) {
        std::string text = "print";
        for (size_t i = 0; i < p->args.size(); ++i) text += (i == 0 ? " " : ", ") + render_value(p->args[i]);
        return p->no_newline ? text + ";" : text;
    }
    if (stmt.is<stmt::PrintAt>()) return "print at";
    if (stmt.is<stmt::AsmBytes>()) return "asm bytes";
    if (auto c = stmt.as<stmt::Color>()) {
        static constexpr std::string_view kTargets[] = {"text", "border", "bg"};
        return "color " + std::string(kTargets[static_cast<size_t>(c->target)]) + " " + render_value(c->expr);
    }
    if (auto s = stmt.as<stmt::SubDef>()) return "sub " + s->name;
    if (auto f = stmt.as<stmt::FnDef>()) return "fn " + f->name;
    if (auto c = stmt.as<stmt::Call>()) return "call " + c->name;
    if (auto g = stmt.as<stmt::Goto>()) return "goto " + g->label;
    if (auto g = stmt.as<stmt::Gosub>()) return "gosub " + g->label;
    if (stmt.is<stmt::AsmSource>()) return "asm { .. }";
    return statement_kind_words(std::visit([](const auto& node) { return node.kName; }, stmt.node));
}

void CodeGen::assign_statement_lines(const StmtList& stmts) {
    stmt_line_of_.clear();
    walk_tree(
        stmts,
        [this](const Stmt& s) {
            LineNo line = stmt_line_index < stmt_lines.size() ? stmt_lines[stmt_line_index] : 1;
            ++stmt_line_index;
            stmt_line_of_[&s] = line;
        },
        [](const Expr&) {});
}

LineNo CodeGen::line_of(const Stmt& stmt) const {
    auto found = stmt_line_of_.find(&stmt);
    return found != stmt_line_of_.end() ? found->second : 1;
}

void CodeGen::gen_stmt_annotated(const Stmt& stmt) {
    const LineNo line = line_of(stmt);
    const LineNo outer_line = current_line;
    current_line = line;
    const uint32_t start = code_pos();
    gen_stmt(stmt);
    const uint32_t end = code_pos();
    current_line = outer_line;
    if (end > start) annotations.push_back(Annotation{annotation_text(stmt), start, end, line});
}

CodegenMetadata CodeGen::build_metadata() const {
    CodegenMetadata m;
    for (const auto& [name, zp] : vars) {
        auto type = var_types.find(name);
        m.variables.push_back(VarSymbol{name, type_name_of(type != var_types.end() ? &type->second : nullptr), zp});
    }
    stable_sort_by(m.variables, [](const VarSymbol& v) { return v.zp; });
    for (const auto& [name, addr] : subs) m.subs.push_back(CodeSymbol{name, addr});
    stable_sort_by(m.subs, [](const CodeSymbol& s) { return s.addr; });
    for (const auto& [name, addr] : labels) m.labels.push_back(CodeSymbol{name, addr});
    stable_sort_by(m.labels, [](const CodeSymbol& s) { return s.addr; });
    for (const auto& [name, addr] : array_addrs) {
        auto size = array_sizes.find(name);
        m.arrays.push_back(ArraySymbol{name, addr, size != array_sizes.end() ? size->second : uint16_t{0}});
    }
    stable_sort_by(m.arrays, [](const ArraySymbol& a) { return a.addr; });
    m.code = code;
    m.annotations = annotations;
    m.helper_labels = helper_labels;
    m.data_segments = data_segments;
    m.code_size = static_cast<uint32_t>(code.size());
    m.sin_table_addr = sin_table_addr;
    m.plot_zp = plot_zp;
    m.line_zp = line_zp;
    m.rect_zp = rect_zp;
    m.data_ptr_zp = data_ptr_zp;
    m.origin = origin;
    return m;
}

}  // namespace quendel
