// Control flow and routines: `if`, `loop`, `times`, `while`, `for`, `repeat`, `select`,
// `break`, `continue`, `sub`, `fn`, `return`, `call`, `goto`, `gosub`, `label`, `onerr`, `bye`.
#include "compiler/parser/statement_forms.h"
#include "compiler/parser/statements.h"

namespace quendel {

namespace {

using K = TokenKind;

// A body up to `end` (consumed); the input ending first is reported at the opening line.
StmtList end_block(Parser& p, LineNo opened, std::string_view opener) {
    StmtList body = p.parse_body({K::End});
    if (!p.accept(K::End)) report_unclosed(p, opened, opener, "end");
    p.skip_newlines();
    return body;
}

// The count of `loop N` and `times N`: a number literal clamped to 0..255, else 0 (left).
std::uint8_t loop_count(Parser& p) {
    if (!p.at(K::Number)) return 0;
    const int n = p.advance().number();
    return static_cast<std::uint8_t>(n < 1 ? 0 : n > 255 ? 255 : n);
}

std::optional<Stmt> count_loop(Parser& p, LineNo opened, std::string_view opener) {
    const std::uint8_t count = loop_count(p);
    p.skip_newlines();
    return stmt::Loop{count, end_block(p, opened, opener)};
}

// The counter range of `for` and of `loop` with a counter: start [to] end [step s], then the
// line breaks before the body.
struct Range {
    Expr from, to;
    std::optional<Expr> step;
};

Range range(Parser& p) {
    Range r;
    r.from = p.parse_expr();
    p.accept(K::To);
    r.to = p.parse_expr();
    if (p.accept(K::Step)) r.step = p.parse_expr();
    p.skip_newlines();
    return r;
}

std::optional<Stmt> if_statement(Parser& p, LineNo opened) {
    Expr condition = p.parse_expr();
    p.accept(K::Then);
    p.skip_newlines();
    StmtList then_body = p.parse_body({K::End, K::Else});
    std::optional<StmtList> else_body;
    if (p.accept(K::Else)) {
        p.skip_newlines();
        else_body = p.parse_body({K::End});
    }
    if (!p.accept(K::End)) report_unclosed(p, opened, "if", "end");
    return finish(p, stmt::If{std::move(condition), std::move(then_body), std::move(else_body)});
}

std::optional<Stmt> loop_statement(Parser& p, LineNo opened) {
    if (!(p.at(K::Ident) && p.peek_at(1).is(K::Assign))) return count_loop(p, opened, "loop");
    std::string name = p.advance().text;
    if (!p.is_declared(name)) p.error("loop variable '" + name + "' is not declared (use 'var " + name + "' first)");
    p.advance();
    Range r = range(p);
    return stmt::ForLoop{std::move(name), std::move(r.from), std::move(r.to), std::move(r.step),
                         end_block(p, opened, "loop")};
}

std::optional<Stmt> for_statement(Parser& p, LineNo opened) {
    auto name = p.take_name();
    if (!name) return std::nullopt;
    if (!p.is_declared(*name))
        p.error("for-loop variable '" + *name + "' is not declared (use 'var " + *name + "' first)");
    p.accept(K::Assign);
    Range r = range(p);
    StmtList body = p.parse_body({K::End, K::Next});
    if (p.accept(K::End) || p.accept(K::Next)) {
        p.accept(K::Ident);
    } else {
        report_unclosed(p, opened, "for", "next");
    }
    return finish(p, stmt::ForLoop{std::move(*name), std::move(r.from), std::move(r.to), std::move(r.step),
                                   std::move(body)});
}

std::optional<Stmt> repeat_statement(Parser& p, LineNo opened) {
    p.skip_newlines();
    StmtList body = p.parse_body({K::Until});
    if (!p.accept(K::Until)) report_unclosed(p, opened, "repeat", "until");
    const LineNo until_line = p.line;
    Expr condition = p.parse_expr();
    return finish(p, stmt::RepeatLoop{std::move(body), std::move(condition), until_line});
}

std::optional<Stmt> select_statement(Parser& p, LineNo opened) {
    stmt::Select select{p.parse_expr(), {}, std::nullopt};
    p.skip_newlines();
    for (;;) {
        p.skip_separators();
        if (p.accept(K::Case)) {
            Expr value = p.parse_expr();
            p.accept(K::Colon);
            p.skip_separators();
            select.cases.push_back(SelectCase{std::move(value), p.parse_branch_block()});
        } else if (p.accept(K::Else)) {
            p.accept(K::Colon);
            p.skip_separators();
            select.else_body = p.parse_branch_block();
        } else {
            break;
        }
    }
    if (!p.accept(K::End) && p.at(K::Eof)) report_unclosed(p, opened, "select", "end");
    return finish(p, std::move(select));
}

// The parameter list of a `sub` or `fn` header; every name becomes a declared variable.
std::vector<Param> routine_header(Parser& p) {
    std::vector<Param> params;
    if (!p.accept(K::LParen)) return params;
    while (!p.at(K::RParen) && !p.at(K::Eof)) {
        if (p.at(K::Ident)) {
            std::string name = p.advance().text;
            std::optional<VarType> type;
            if (p.accept(K::Colon)) type = p.take_type_keyword();
            if (!type && p.explicit_)
                p.error("'explicit' mode: parameter '" + name + "' has no type \u2014 use '" + name +
                        ": int|word|float|string'");
            p.declared.insert(name);
            params.push_back(Param{std::move(name), std::move(type)});
        } else {
            p.advance();
        }
        p.accept(K::Comma);
    }
    p.accept(K::RParen);
    return params;
}

std::optional<Stmt> routine(Parser& p, LineNo opened, bool is_fn) {
    auto name = p.take_name();
    if (!name) return std::nullopt;
    std::vector<Param> params = routine_header(p);
    std::optional<VarType> result;
    if (is_fn && p.accept(K::Colon)) result = p.take_type_keyword();
    p.skip_newlines();
    StmtList body = end_block(p, opened, is_fn ? "fn" : "sub");
    if (is_fn) return stmt::FnDef{std::move(*name), std::move(params), std::move(result), std::move(body)};
    return stmt::SubDef{std::move(*name), std::move(params), std::move(body)};
}

std::optional<Stmt> call_statement(Parser& p, LineNo at_line) {
    auto name = p.take_name();
    if (!name) return std::nullopt;
    std::vector<Expr> args;
    if (p.accept(K::LParen)) {
        while (!p.at(K::RParen) && !p.at(K::Newline) && !p.at(K::Eof)) {
            args.push_back(p.parse_expr());
            p.accept(K::Comma);
        }
        p.accept(K::RParen);
    }
    return finish(p, stmt::Call{std::move(*name), std::move(args), at_line});
}

// `goto`, `gosub` and `onerr goto`: a label name and the line of the statement.
template <class Jump>
std::optional<Stmt> jump(Parser& p) {
    auto label = p.take_name();
    if (!label) return std::nullopt;
    const LineNo at_line = p.line;
    return finish(p, Jump{std::move(*label), at_line});
}

}  // namespace

std::optional<Stmt> parse_control_statement(Parser& p) {
    const LineNo opened = p.line;
    const TokenKind keyword = p.advance().kind;
    switch (keyword) {
    case K::If: return if_statement(p, opened);
    case K::Loop: return loop_statement(p, opened);
    case K::Times: return count_loop(p, opened, "times");
    case K::While: {
        Expr condition = p.parse_expr();
        p.skip_newlines();
        return stmt::WhileLoop{std::move(condition), end_block(p, opened, "while")};
    }
    case K::For: return for_statement(p, opened);
    case K::Repeat: return repeat_statement(p, opened);
    case K::Select: return select_statement(p, opened);
    case K::Break: return finish(p, stmt::Break{});
    case K::Continue: return finish(p, stmt::Continue{});
    case K::Sub: return routine(p, opened, false);
    case K::Fn: return routine(p, opened, true);
    case K::Return: {
        std::optional<Expr> value;
        if (!p.at(K::Colon) && !p.at(K::Newline) && !p.at(K::Eof) && !p.at(K::Else)) value = p.parse_expr();
        return finish(p, stmt::Return{std::move(value)});
    }
    case K::Call: return call_statement(p, opened);
    case K::Goto: return jump<stmt::Goto>(p);
    case K::Gosub: return jump<stmt::Gosub>(p);
    case K::OnErr:
        p.accept(K::Goto);
        return jump<stmt::OnErrGoto>(p);
    case K::Label: {
        auto name = p.take_name();
        if (!name) return std::nullopt;
        return finish(p, stmt::Label{std::move(*name)});
    }
    case K::Bye: return finish(p, stmt::Bye{});
    default: return std::nullopt;  // the dispatch sends no other keyword here
    }
}

}  // namespace quendel
