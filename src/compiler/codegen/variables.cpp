// Variable declarations and assignment. Every scalar owns a zero-page pair: a byte uses the first
// byte, a word is low/high, a float is fraction/integer part, a string the address of its text.
#include <algorithm>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"
#include "compiler/codegen/tree_walk.h"
#include "compiler/lexer.h"

namespace quendel {

void gen_string_compare(CodeGen& g, const expr::BinOp& b) {
    const bool equality = b.op == BinaryOp::Eq || b.op == BinaryOp::NotEq;
    const auto x = equality ? string_pointer(g, *b.lhs) : std::nullopt;
    const auto y = x ? string_pointer(g, *b.rhs) : std::nullopt;
    if (!y) {
        g.error("a string compares only with == or != against a string variable, a text in quotes, str$(), "
                "chr$(), hex() or bin()");
        g.emit_bytes({0xA9, 0x00});
        return;
    }
    const uint8_t same = b.op == BinaryOp::Eq ? 1 : 0;
    // LDY #0; loop: LDA (x),Y; CMP (y),Y; BNE differ; CMP #0; BEQ equal; INY; BNE loop;
    // equal: LDA #same; BNE/BEQ end; differ: LDA #(1 - same); end:
    g.emit_bytes({0xA0, 0x00, 0xB1, *x, 0xD1, *y, 0xD0, 0x0B, 0xC9, 0x00, 0xF0, 0x03, 0xC8, 0xD0, 0xF3, 0xA9, same,
                  static_cast<uint8_t>(same ? 0xD0 : 0xF0), 0x02, 0xA9, static_cast<uint8_t>(1 - same)});
}

namespace {

// The zero-terminated printer indexes with Y, so a stored text holds at most 255 characters.
constexpr size_t kMaxStoredText = 255;

}  // namespace

bool stored_text_fits(CodeGen& g, size_t length) {
    if (length <= kMaxStoredText) return true;
    g.error("string too long: " + std::to_string(length) + " characters (at most " + std::to_string(kMaxStoredText) +
            ")");
    return false;
}

void store_string_literal(CodeGen& g, uint8_t z, const std::string& text, const std::string& name) {
    const size_t length = decode_utf8(text).size();
    if (!stored_text_fits(g, length)) return;
    auto known = g.string_capacity.find(name);
    const size_t capacity = known == g.string_capacity.end() ? length : std::max<size_t>(known->second, length);
    const uint16_t at = emit_inline_string(g, text);
    const uint16_t buffer = emit_inline_buffer(g, static_cast<uint16_t>(capacity + 1), "qd_string_buffer");
    // LDY #0; loop: LDA text,Y; STA buffer,Y; BEQ done; INY; BNE loop; done:
    g.emit_bytes({0xA0, 0x00, 0xB9, lo8(at), hi8(at), 0x99, lo8(buffer), hi8(buffer), 0xF0, 0x03, 0xC8, 0xD0, 0xF5});
    g.emit_bytes({0xA9, lo8(buffer), 0x85, z, 0xA9, hi8(buffer), 0x85, static_cast<uint8_t>(z + 1)});
}

void check_string_index(CodeGen& g, const std::string& name, uint16_t index, bool write) {
    auto room = g.string_room.find(name);
    if (room == g.string_room.end()) return;
    if (index < room->second || (!write && index == room->second)) return;
    g.error("index " + std::to_string(index) + " is outside string '" + name + "' (room for " +
            std::to_string(room->second) + " characters)");
}

namespace {

// A copy of another string variable's text into a buffer of the statement's own, sized for the
// longest text that variable can hold, and the pointer pair z, z+1 set to it: the two variables
// never share characters, so a later input, str$() or element store into one leaves the other.
bool copy_string_text(CodeGen& g, uint8_t z, const Expr& value) {
    auto v = value.as<expr::Var>();
    if (!v || declared_kind(g, v->name) != VarType::Str) return false;
    auto from = lookup_var(g, v->name);
    if (!from) return false;
    auto known = g.string_capacity.find(v->name);
    const uint8_t capacity = known == g.string_capacity.end() ? 255 : std::max<uint8_t>(known->second, 1);
    const uint16_t buffer = emit_inline_buffer(g, static_cast<uint16_t>(capacity + 1), "qd_string_buffer");
    // LDY #0; loop: LDA (from),Y; STA buffer,Y; BEQ done; INY; CPY #capacity; BNE loop;
    // LDA #0; STA buffer,Y (a text longer than the buffer is cut); done:
    g.emit_bytes({0xA0, 0x00, 0xB1, *from, 0x99, lo8(buffer), hi8(buffer), 0xF0, 0x0A, 0xC8, 0xC0, capacity, 0xD0,
                  0xF4, 0xA9, 0x00, 0x99, lo8(buffer), hi8(buffer)});
    g.emit_bytes({0xA9, lo8(buffer), 0x85, z, 0xA9, hi8(buffer), 0x85, static_cast<uint8_t>(z + 1)});
    return true;
}

// One hexadecimal digit of A's low nibble into `at`: "0"-"9", "A"-"F".
void emit_hex_digit(CodeGen& g, uint16_t at) {
    g.emit_bytes({0xC9, 0x0A, 0x90, 0x02, 0x69, 0x06, 0x69, 0x30, 0x8D});  // CMP #10; BCC; ADC #6; ADC #"0"
    g.emit_u16(at);
}

// The text of str$, chr$, hex or bin written into a buffer of the statement's own (behind a JMP,
// as input's), and the pointer pair z, z+1 set to it: the text stays when the function runs again
// elsewhere. False for any other value.
}  // namespace

bool store_text_function(CodeGen& g, uint8_t z, const Expr& value) {
    uint8_t size = 0;
    if (value.is<expr::StrN>()) size = 4;
    if (value.is<expr::ChrStr>()) size = 2;
    if (value.is<expr::HexFmt>()) size = 3;
    if (value.is<expr::BinFmt>()) size = 9;
    if (size == 0) return false;
    const uint16_t buffer = emit_inline_buffer(g, size, "qd_string_buffer");
    if (value.is<expr::StrN>()) {
        gen_expr(g, value);  // the routine's text, pointed to by its result pair
        if (!g.strn_zp) return true;
        g.emit_bytes({0xA0, 0xFF, 0xC8, 0xB1, *g.strn_zp, 0x99});  // LDY #$FF; INY; LDA (S),Y; STA buffer,Y
        g.emit_u16(buffer);
        g.emit_bytes({0xD0, 0xF8});  // BNE back to INY: up to and with the terminator
    } else if (auto c = value.as<expr::ChrStr>()) {
        gen_expr(g, *c->code);
        g.emit_byte(0x8D);
        g.emit_u16(buffer);
    } else if (auto h = value.as<expr::HexFmt>()) {
        gen_expr(g, *h->value);
        g.emit_bytes({0x48, 0x4A, 0x4A, 0x4A, 0x4A});  // PHA; high nibble
        emit_hex_digit(g, buffer);
        g.emit_bytes({0x68, 0x29, 0x0F});  // PLA; AND #$0F
        emit_hex_digit(g, static_cast<uint16_t>(buffer + 1));
    } else if (auto b = value.as<expr::BinFmt>()) {
        gen_expr(g, *b->value);
        // LDX #0; loop: ASL A; PHA; LDA #"0"; ADC #0; STA buffer,X; PLA; INX; CPX #8; BNE loop
        g.emit_bytes({0xA2, 0x00, 0x0A, 0x48, 0xA9, 0x30, 0x69, 0x00, 0x9D});
        g.emit_u16(buffer);
        g.emit_bytes({0x68, 0xE8, 0xE0, 0x08, 0xD0, 0xF1});
    }
    g.emit_bytes({0xA9, static_cast<uint8_t>(buffer & 0xFF), 0x85, z, 0xA9, static_cast<uint8_t>(buffer >> 8), 0x85,
                  static_cast<uint8_t>(z + 1)});
    return true;
}

std::optional<uint8_t> string_pointer(CodeGen& g, const Expr& value) {
    if (auto v = value.as<expr::Var>()) {
        if (declared_kind(g, v->name) != VarType::Str) return std::nullopt;
        return lookup_var(g, v->name);
    }
    if (auto literal = value.as<expr::StringLit>()) {
        stored_text_fits(g, decode_utf8(literal->text).size());
        const uint8_t p = g.take_temp(2);
        const uint16_t at = emit_inline_string(g, literal->text);
        g.emit_bytes({0xA9, lo8(at), 0x85, p, 0xA9, hi8(at), 0x85, static_cast<uint8_t>(p + 1)});
        return p;
    }
    if (!value.is<expr::StrN>() && !value.is<expr::ChrStr>() && !value.is<expr::HexFmt>() && !value.is<expr::BinFmt>()) {
        return std::nullopt;
    }
    const uint8_t p = g.take_temp(2);
    store_text_function(g, p, value);
    return p;
}

namespace {

// A string variable takes a text, another string variable or one of the text functions; anything
// else (a number, a joined text, dec()) would leave its pointer aimed at garbage, so the compile
// refuses it.
void store_string(CodeGen& g, uint8_t z, const Expr& value, const std::string& name) {
    if (auto literal = value.as<expr::StringLit>()) {
        store_string_literal(g, z, literal->text, name);
        return;
    }
    if (copy_string_text(g, z, value) || store_text_function(g, z, value)) return;
    g.error("the string variable '" + name +
            "' takes a text in quotes, another string variable, str$(), chr$(), hex() or bin()");
}

void store_float(CodeGen& g, uint8_t z, const Expr& value) { gen_fixed_value(g, z, value); }

// A fixed-point value stored in a word keeps its integer part (0-255), as int() gives it.
void store_word(CodeGen& g, uint8_t z, const Expr& value) { gen_integer_value(g, z, value); }

void store_byte(CodeGen& g, uint8_t z, const Expr& value) {
    refuse_wide_byte(g, value);
    gen_expr(g, value);
    g.emit_bytes({0x85, z});
}

}  // namespace

void StatementEmitter::operator()(const stmt::VarDecl& s) {
    const auto declared = s.vtype ? std::optional(s.vtype->kind) : std::nullopt;
    const auto* literal = s.expr.as<expr::StringLit>();
    if (declared == VarType::Str || (!declared && (literal || is_string_expr(g, s.expr)))) {
        const uint8_t z = var_zp(g, s.name);
        g.var_types[s.name] = VarType::Str;
        // A declaration without a value reads as the number 0: the empty text.
        const auto* none = s.expr.as<expr::Number>();
        if (declared && none && none->value == 0 && !none->exact) {
            store_string_literal(g, z, "", s.name);
        } else {
            store_string(g, z, s.expr, s.name);
        }
        return;
    }
    if (declared == VarType::Array || declared == VarType::WordArray) {
        g.var_types[s.name] = *s.vtype;
        return;
    }
    if (declared == VarType::Float || declared == VarType::Word) {
        const uint8_t z = var_zp(g, s.name);
        g.var_types[s.name] = *declared;
        if (declared == VarType::Float) {
            store_float(g, z, s.expr);
        } else {
            store_word(g, z, s.expr);
        }
        return;
    }
    // Int, StructArray or no type: the type follows the value.
    const uint8_t z = var_zp(g, s.name);
    if (auto n = s.expr.as<expr::Number>()) {
        const auto v = static_cast<uint16_t>(n->value);
        if (v >= 256) {
            g.var_types[s.name] = VarType::Word;
            g.emit_bytes({0xA9, static_cast<uint8_t>(v & 0xFF), 0x85, z, 0xA9, static_cast<uint8_t>(v >> 8), 0x85,
                          static_cast<uint8_t>(z + 1)});
        } else {
            store_byte(g, z, s.expr);
        }
        return;
    }
    if (is_word_expr(g, s.expr)) {
        // A fixed-point value (a literal, a float variable or any expression of one) makes a float.
        if (is_fixed_expr(g, s.expr)) {
            g.var_types[s.name] = VarType::Float;
            if (!gen_word_expr(g, z, s.expr)) gen_expr16(g, s.expr, z, static_cast<uint8_t>(z + 1));
        } else {
            g.var_types[s.name] = VarType::Word;
            gen_expr16(g, s.expr, z, static_cast<uint8_t>(z + 1));
        }
        return;
    }
    store_byte(g, z, s.expr);
}

void StatementEmitter::operator()(const stmt::Assign& s) {
    const auto kind = declared_kind(g, s.name);
    if (kind == VarType::Word || kind == VarType::Float) {
        auto z = lookup_var(g, s.name);
        if (!z) return;
        if (kind == VarType::Float) {
            store_float(g, *z, s.value);
        } else {
            store_word(g, *z, s.value);
        }
        return;
    }
    if (kind == VarType::Str) {
        store_string(g, var_zp(g, s.name), s.value, s.name);
        return;
    }
    store_byte(g, var_zp(g, s.name), s.value);
}

// Every text a string variable can be given: literals and text functions by their length, input by
// its limit, another variable (or a parameter's argument) by what that one can hold, until nothing
// grows. A copy between variables is given a buffer of that size. Then the room of each: what the
// smallest of the texts it can point at holds (a text in quotes gets a buffer of the variable's
// longest, a copy its source's longest, a parameter given a variable shares that variable's text).
void CodeGen::measure_strings(const StmtList& stmts) {
    std::map<std::string, std::vector<std::string>> params;
    walk_tree(
        stmts,
        [&](const Stmt& s) {
            auto note = [&](const std::string& name, const std::vector<Param>& list) {
                for (const Param& p : list) params[name].push_back(p.type == VarType::Str ? p.name : "");
            };
            if (auto sub = s.as<stmt::SubDef>()) note(sub->name, sub->params);
            if (auto fn = s.as<stmt::FnDef>()) note(fn->name, fn->params);
        },
        [](const Expr&) {});
    std::map<std::string, unsigned> longest;
    std::map<std::string, std::set<std::string>> copied_from;
    std::map<std::string, std::set<std::string>> shared_from;
    std::map<std::string, unsigned> fixed_room;
    std::set<std::string> own_buffer;
    auto fixed_buffer = [&fixed_room](const std::string& name, unsigned length) {
        auto known = fixed_room.find(name);
        fixed_room[name] = known == fixed_room.end() ? length : std::min(known->second, length);
    };
    auto given = [&](const std::string& name, const Expr& value, bool shared) {
        unsigned length = 0;
        std::optional<unsigned> fixed;
        if (auto literal = value.as<expr::StringLit>()) {
            length = static_cast<unsigned>(decode_utf8(literal->text).size());
            own_buffer.insert(name);
        }
        if (value.is<expr::Number>()) own_buffer.insert(name);  // a declaration without a value: ""
        if (value.is<expr::StrN>()) fixed = length = 3;
        if (value.is<expr::ChrStr>()) fixed = length = 1;
        if (value.is<expr::HexFmt>()) fixed = length = 2;
        if (value.is<expr::BinFmt>()) fixed = length = 8;
        if (fixed) fixed_buffer(name, *fixed);
        if (auto v = value.as<expr::Var>()) (shared ? shared_from : copied_from)[name].insert(v->name);
        longest[name] = std::max(longest[name], std::min(length, 255u));
    };
    auto passed = [&](const std::string& callee, const std::vector<Expr>& args) {
        auto list = params.find(callee);
        if (list == params.end()) return;
        for (size_t i = 0; i < std::min(args.size(), list->second.size()); ++i) {
            if (!list->second[i].empty()) given(list->second[i], args[i], true);
        }
    };
    walk_tree(
        stmts,
        [&](const Stmt& s) {
            if (auto d = s.as<stmt::VarDecl>()) given(d->name, d->expr, false);
            if (auto a = s.as<stmt::Assign>()) given(a->name, a->value, false);
            if (auto in = s.as<stmt::Input>()) {
                longest[in->var] = std::max(longest[in->var], kInputTextLimit);
                fixed_buffer(in->var, kInputTextLimit);
            }
            if (auto call = s.as<stmt::Call>()) passed(call->name, call->args);
        },
        [&](const Expr& e) {
            if (auto call = e.as<expr::FnCall>()) passed(call->name, call->args);
        });
    for (bool grown = true; grown;) {
        grown = false;
        for (auto* from : {&copied_from, &shared_from}) {
            for (const auto& [name, sources] : *from) {
                for (const std::string& source : sources) {
                    if (longest[source] > longest[name]) {
                        longest[name] = longest[source];
                        grown = true;
                    }
                }
            }
        }
    }
    for (const auto& [name, length] : longest) string_capacity[name] = static_cast<uint8_t>(length);

    std::map<std::string, unsigned> room;
    auto narrow = [&room](const std::string& name, unsigned r) {
        auto at = room.find(name);
        if (at != room.end() && at->second <= r) return false;
        room[name] = r;
        return true;
    };
    for (const std::string& name : own_buffer) narrow(name, longest[name]);
    for (const auto& [name, r] : fixed_room) narrow(name, r);
    for (const auto& [name, sources] : copied_from) {
        for (const std::string& source : sources) narrow(name, std::max(longest[source], 1u));
    }
    for (bool narrowed = true; narrowed;) {
        narrowed = false;
        for (const auto& [name, sources] : shared_from) {
            for (const std::string& source : sources) {
                auto r = room.find(source);
                if (r != room.end() && narrow(name, r->second)) narrowed = true;
            }
        }
    }
    for (const auto& [name, r] : room) string_room[name] = static_cast<uint8_t>(r);
}

}  // namespace quendel
