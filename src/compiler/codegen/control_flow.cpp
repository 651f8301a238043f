// IF/ELSE, the loop forms, BREAK/CONTINUE and SELECT: absolute JMPs patched once their target is
// known, behind short branches, so bodies may have any length.
#include <array>

#include "compiler/codegen/expressions.h"
#include "compiler/codegen/statements.h"

namespace quendel {

namespace {

void gen_body(CodeGen& g, const StmtList& body) {
    for (const Stmt& s : body) {
        g.temp_zp = kTempZpStart;
        g.gen_stmt_annotated(s);
    }
}

void open_loop(CodeGen& g) {
    g.break_stack.emplace_back();
    g.continue_stack.emplace_back();
}

void close_continue(CodeGen& g, uint16_t continue_addr) {
    for (uint32_t pos : g.continue_stack.back()) g.patch_u16(pos, continue_addr);
    g.continue_stack.pop_back();
}

void close_break(CodeGen& g) {
    const uint16_t exit = g.current_addr();
    for (uint32_t pos : g.break_stack.back()) g.patch_u16(pos, exit);
    g.break_stack.pop_back();
}

// A condition holds when its value is not zero (every bit of a word or 8.8 value counts); the
// same rule for if, while and until. Leaves Z set when it does not hold: CMP #$00, then BNE +3
// over the JMP the caller emits.
void emit_condition_holds(CodeGen& g, const Expr& condition) {
    if (has_wide_truth(g, condition)) {
        const uint8_t t = g.take_temp(2);
        gen_expr16(g, condition, t, static_cast<uint8_t>(t + 1));
        g.emit_bytes({0xA5, t, 0x05, static_cast<uint8_t>(t + 1)});  // LDA lo; ORA hi
    } else {
        gen_expr(g, condition);
    }
    g.emit_bytes({0xC9, 0x00, 0xD0, 0x03});
}

bool negative_literal(const std::optional<Expr>& step) {
    if (!step) return false;
    auto n = step->as<expr::Number>();
    return n && n->value < 0;
}

void loop_exit_jump(CodeGen& g, std::string_view statement, std::vector<std::vector<uint32_t>>& stack) {
    if (stack.empty()) {
        g.error(std::string(statement) + " outside a loop");
        return;
    }
    stack.back().push_back(emit_jmp_placeholder(g));
}

}  // namespace

void StatementEmitter::operator()(const stmt::If& s) {
    emit_condition_holds(g, s.condition);
    const uint32_t to_else = emit_jmp_placeholder(g);
    gen_body(g, s.then_body);
    if (!s.else_body) {
        land_here(g, to_else);
        return;
    }
    const uint32_t to_end = emit_jmp_placeholder(g);
    land_here(g, to_else);
    gen_body(g, *s.else_body);
    land_here(g, to_end);
}

void StatementEmitter::operator()(const stmt::Loop& s) {
    open_loop(g);
    if (s.count == 0) {
        const uint16_t top = g.current_addr();
        gen_body(g, s.body);
        close_continue(g, top);
        emit_jmp(g, top);
    } else {
        const uint8_t counter = g.alloc_zp(1);
        g.emit_bytes({0xA9, s.count, 0x85, counter});
        const uint16_t top = g.current_addr();
        g.loop_bytes.push_back(counter);
        gen_body(g, s.body);
        g.loop_bytes.pop_back();
        close_continue(g, g.current_addr());
        g.emit_bytes({0xC6, counter, 0xF0, 0x03});
        emit_jmp(g, top);
    }
    close_break(g);
}

void StatementEmitter::operator()(const stmt::WhileLoop& s) {
    open_loop(g);
    const uint16_t top = g.current_addr();
    emit_condition_holds(g, s.condition);
    const uint32_t to_exit = emit_jmp_placeholder(g);
    gen_body(g, s.body);
    close_continue(g, top);
    emit_jmp(g, top);
    land_here(g, to_exit);
    close_break(g);
}

void StatementEmitter::operator()(const stmt::RepeatLoop& s) {
    open_loop(g);
    const uint16_t top = g.current_addr();
    gen_body(g, s.body);
    close_continue(g, g.current_addr());
    // The condition's messages name the line of `until`.
    const LineNo loop_line = g.current_line;
    if (s.until_line != 0) g.current_line = s.until_line;
    emit_condition_holds(g, s.condition);
    g.current_line = loop_line;
    emit_jmp(g, top);
    close_break(g);
}

// A for loop ends as written: it counts its variable from FROM to TO and stops when the next value
// would pass TO or leave the variable's range (a byte past 255 or below 0, a word past 65535 or
// below 0). A byte variable counts in 8 bits, a word variable in 16; bounds that the variable
// cannot hold are errors.
void StatementEmitter::operator()(const stmt::ForLoop& s) {
    auto from = s.from.as<expr::Number>();
    auto to = s.to.as<expr::Number>();
    const auto kind = declared_kind(g, s.var);
    const bool word = kind == VarType::Word;
    if (kind == VarType::Float || kind == VarType::Str) {
        g.error("for-loop: '" + s.var + "' is a " + (kind == VarType::Float ? "float" : "string") +
                " variable; a for loop counts a byte or a word variable");
        return;
    }
    const bool reversed = word ? from && to && static_cast<uint16_t>(from->value) > static_cast<uint16_t>(to->value)
                               : from && to && from->value > to->value;
    if (reversed && !s.step) {
        const auto shown = [word](int16_t v) {
            return word ? std::to_string(static_cast<uint16_t>(v)) : std::to_string(v);
        };
        g.error("for-loop: from (" + shown(from->value) + ") > to (" + shown(to->value) +
                ") with default step +1 loops 0 times \xE2\x80\x94 use 'step -1' to count down");
        return;
    }
    if (!word) {
        const std::pair<const char*, const Expr*> bounds[] = {{"from", &s.from}, {"to", &s.to}};
        for (const auto& [what, e] : bounds) {
            auto n = e->as<expr::Number>();
            if (n ? n->value < 0 || n->value > 255 : is_word_expr(g, *e)) {
                g.error(std::string("for-loop: '") + what + "' " +
                        (n ? "(" + std::to_string(n->value) + ") does not fit" : "is a 16-bit value for") +
                        " the byte variable '" + s.var + "' (0 to 255); declare it 'var " + s.var + ": word'");
                return;
            }
        }
        auto step = s.step ? s.step->as<expr::Number>() : nullptr;
        if (s.step && (step ? step->value < -255 || step->value > 255 : is_word_expr(g, *s.step))) {
            g.error("for-loop: the step does not fit the byte variable '" + s.var + "' (-255 to 255)");
            return;
        }
    }
    const bool down = negative_literal(s.step);
    const uint8_t v = var_zp(g, s.var);
    const uint8_t width = word ? 2 : 1;
    const uint8_t limit = g.alloc_zp(width);
    const uint8_t step = g.alloc_zp(width);
    if (word) {
        gen_word_or_byte(g, v, s.from);
        gen_word_or_byte(g, limit, s.to);
        if (down) {
            const auto magnitude = static_cast<uint16_t>(-static_cast<int>(s.step->as<expr::Number>()->value));
            g.emit_bytes({0xA9, lo8(magnitude), 0x85, step, 0xA9, hi8(magnitude), 0x85, uint8_t(step + 1)});
        } else if (s.step) {
            gen_word_or_byte(g, step, *s.step);
        } else {
            g.emit_bytes({0xA9, 0x01, 0x85, step, 0xA9, 0x00, 0x85, uint8_t(step + 1)});
        }
    } else {
        gen_expr(g, s.from);
        g.emit_bytes({0x85, v});
        gen_expr(g, s.to);
        g.emit_bytes({0x85, limit});
        if (s.step) {
            gen_expr(g, *s.step);
        } else {
            g.emit_bytes({0xA9, 0x01});
        }
        g.emit_bytes({0x85, step});
    }

    open_loop(g);
    const uint16_t test = g.current_addr();
    if (word) {
        // Carry set after the 16-bit subtraction: v <= limit counting up, v >= limit counting down.
        const uint8_t a = down ? v : limit;
        const uint8_t b = down ? limit : v;
        g.emit_bytes({0xA5, a, 0xC5, b, 0xA5, uint8_t(a + 1), 0xE5, uint8_t(b + 1), 0xB0, 0x03});
    } else {
        g.emit_bytes({0xA5, v, 0xC5, limit});
        if (down) {
            g.emit_bytes({0xB0, 0x03});
        } else {
            g.emit_bytes({0x90, 0x05, 0xF0, 0x03});
        }
    }
    const uint32_t to_exit = emit_jmp_placeholder(g);
    for (uint8_t i = 0; i < width; ++i) {
        g.loop_bytes.push_back(uint8_t(limit + i));
        g.loop_bytes.push_back(uint8_t(step + i));
    }
    gen_body(g, s.body);
    g.loop_bytes.resize(g.loop_bytes.size() - 2 * width);
    close_continue(g, g.current_addr());
    if (word) {
        // The loop goes on while the addition carries nothing out (the subtraction borrows nothing).
        if (down) {
            g.emit_bytes({0x38, 0xA5, v, 0xE5, step, 0x85, v, 0xA5, uint8_t(v + 1), 0xE5, uint8_t(step + 1), 0x85,
                          uint8_t(v + 1), 0x90, 0x03});
        } else {
            g.emit_bytes({0x18, 0xA5, v, 0x65, step, 0x85, v, 0xA5, uint8_t(v + 1), 0x65, uint8_t(step + 1), 0x85,
                          uint8_t(v + 1), 0xB0, 0x03});
        }
        emit_jmp(g, test);
    } else {
        g.emit_bytes({0xA5, v, 0x18, 0x65, step, 0x85, v});
        if (down) {
            const int rel = static_cast<int>(test) - static_cast<int>(g.current_addr() + 2);
            if (rel >= -128) {
                g.emit_bytes({0xB0, static_cast<uint8_t>(rel & 0xFF)});
            } else {
                g.emit_bytes({0x90, 0x03});
                emit_jmp(g, test);
            }
            const uint32_t wrapped = emit_jmp_placeholder(g);
            land_here(g, wrapped);
        } else {
            // Past 255 the addition carries: the loop ends instead of starting again from the bottom.
            g.emit_bytes({0xB0, 0x03});
            emit_jmp(g, test);
        }
    }
    land_here(g, to_exit);
    close_break(g);
}

void StatementEmitter::operator()(const stmt::Break&) { loop_exit_jump(g, "break", g.break_stack); }

void StatementEmitter::operator()(const stmt::Continue&) { loop_exit_jump(g, "continue", g.continue_stack); }

void StatementEmitter::operator()(const stmt::Select& s) {
    const uint8_t subject = g.alloc_zp(1);
    gen_expr(g, s.expr);
    g.emit_bytes({0x85, subject});
    std::vector<uint32_t> end_jumps;
    g.loop_bytes.push_back(subject);
    for (const SelectCase& c : s.cases) {
        const uint8_t t = g.take_temp(1);
        gen_expr(g, c.value);
        g.emit_bytes({0x85, t, 0xA5, subject, 0xC5, t, 0xF0, 0x03});
        const uint32_t next_case = emit_jmp_placeholder(g);
        gen_body(g, c.body);
        end_jumps.push_back(emit_jmp_placeholder(g));
        land_here(g, next_case);
    }
    if (s.else_body) gen_body(g, *s.else_body);
    g.loop_bytes.pop_back();
    for (uint32_t pos : end_jumps) land_here(g, pos);
}

}  // namespace quendel
