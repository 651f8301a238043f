// Subs and fns, calls, labels and jumps, and the statements that leave the program's own code
// (BYE, SYS, inline INCBIN).
#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

// Binds the parameters of a sub or fn to the zero-page pairs the declaration pass gave them.
void bind_params(CodeGen& g, const std::string& name, const std::vector<Param>& params) {
    auto declared = g.sub_params.find(name);
    if (declared == g.sub_params.end()) return;
    for (size_t i = 0; i < params.size() && i < declared->second.size(); ++i) {
        g.vars[params[i].name] = declared->second[i].zp;
        if (params[i].type) g.var_types[params[i].name] = *params[i].type;
    }
}

void gen_body(CodeGen& g, const StmtList& body) {
    for (const Stmt& s : body) {
        g.temp_zp = kTempZpStart;
        g.gen_stmt_annotated(s);
    }
}

// JMP or JSR (opcode) to a label or sub: its address when known, else $0000 and a reference.
void emit_jump(CodeGen& g, uint8_t opcode, const std::map<std::string, uint16_t>& table,
               std::vector<CodeRef>& refs, const std::string& name, LineNo line) {
    g.emit_byte(opcode);
    auto known = table.find(name);
    if (known != table.end()) {
        g.emit_u16(known->second);
    } else {
        refs.push_back(CodeRef{name, g.code_pos(), line});
        g.emit_u16(0);
    }
}

}  // namespace

void StatementEmitter::operator()(const stmt::SubDef& s) {
    g.subs[s.name] = g.current_addr();
    bind_params(g, s.name, s.params);
    auto outer_body = g.current_body;
    g.current_body = s.name;
    emit_handler_entry(g, s.name);
    gen_body(g, s.body);
    emit_handler_leave(g);
    g.current_body = outer_body;
    g.emit_byte(0x60);
}

void StatementEmitter::operator()(const stmt::FnDef& s) {
    g.subs[s.name] = g.current_addr();
    bind_params(g, s.name, s.params);
    auto outer = g.current_fn_type;
    auto outer_body = g.current_body;
    g.current_fn_type = s.result_type;
    g.current_body = s.name;
    gen_body(g, s.body);
    g.current_fn_type = outer;
    g.current_body = outer_body;
    g.emit_byte(0x60);
}

void StatementEmitter::operator()(const stmt::Call& s) { gen_call(g, s.name, s.args, s.line); }

// A fn declared Word or Float returns through the shared result pair, every other value in A.
void StatementEmitter::operator()(const stmt::Return& s) {
    if (s.value) {
        const bool wide = g.current_fn_type &&
                          (*g.current_fn_type == VarType::Word || *g.current_fn_type == VarType::Float);
        // A word result keeps a fixed-point value's integer part; a float result counts an
        // integer as whole units.
        auto gen_result = [&](uint8_t p) {
            if (*g.current_fn_type == VarType::Float) {
                gen_fixed_value(g, p, *s.value);
            } else {
                gen_integer_value(g, p, *s.value);
            }
        };
        if (wide && g.fn_return_zp && !contains_call(*s.value)) {
            gen_result(*g.fn_return_zp);
        } else if (wide && g.fn_return_zp) {
            // A call inside the value may return through the same pair: the value is built in
            // scratch bytes first.
            const uint8_t r = *g.fn_return_zp;
            const uint8_t t = g.take_temp(2);
            gen_result(t);
            g.emit_bytes({0xA5, t, 0x85, r, 0xA5, uint8_t(t + 1), 0x85, uint8_t(r + 1)});
        } else {
            gen_expr(g, *s.value);
        }
    }
    emit_handler_leave(g);
    g.emit_byte(0x60);
}

void StatementEmitter::operator()(const stmt::Label& s) { g.labels[s.name] = g.current_addr(); }

void StatementEmitter::operator()(const stmt::Goto& s) { emit_jump(g, 0x4C, g.labels, g.goto_refs, s.label, s.line); }

void StatementEmitter::operator()(const stmt::Gosub& s) { emit_jump(g, 0x20, g.labels, g.gosub_refs, s.label, s.line); }

void StatementEmitter::operator()(const stmt::OnErrGoto& s) {
    auto known = g.labels.find(s.label);
    uint16_t addr = known != g.labels.end() ? known->second : 0;
    g.emit_byte(0xA9);
    const uint32_t lo_pos = g.code_pos();
    g.emit_bytes({static_cast<uint8_t>(addr & 0xFF), 0x8D, 0x00, 0x03, 0xA9});
    const uint32_t hi_pos = g.code_pos();
    g.emit_bytes({static_cast<uint8_t>(addr >> 8), 0x8D, 0x01, 0x03});
    if (known == g.labels.end()) g.onerr_refs.push_back(OnErrRef{s.label, lo_pos, hi_pos, s.line});
}

void StatementEmitter::operator()(const stmt::Bye&) {
    g.emit_bytes({0x20, 0x44, 0xE5, 0xA9, 0x00, 0x85, 0xC6, 0x78, 0xA9, 0xFF, 0x85, 0x91, 0x58, 0x4C, 0x59, 0xA6});
}

void StatementEmitter::operator()(const stmt::Sys& s) {
    if (s.arg) gen_expr(g, *s.arg);
    g.emit_byte(0x20);
    g.emit_u16(s.addr);
}

void StatementEmitter::operator()(const stmt::Incbin& s) {
    if (s.address) return;  // placed after the code
    const uint32_t start = g.code_pos();
    g.code.insert(g.code.end(), s.data.begin(), s.data.end());
    g.add_segment(start, "incbin_" + s.path);
}

}  // namespace quendel
