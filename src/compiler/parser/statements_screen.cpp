// Text screen, keyboard and file statements: `print`, `print#`, `cls`, `color`, `cursor`,
// `screen`, `fill`, `lowercase`, `uppercase`, `input`, `numstr`, `waitkey`, `open`, `close`,
// `load`, `save`.
#include "compiler/parser/statement_forms.h"
#include "compiler/parser/statements.h"

namespace quendel {

namespace {

using K = TokenKind;

// Items separated by commas (a trailing comma allowed), up to one of the stop tokens.
std::vector<Expr> print_list(Parser& p, std::initializer_list<TokenKind> stops) {
    const auto stopped = [&] {
        for (TokenKind k : stops)
            if (p.at(k)) return true;
        return false;
    };
    std::vector<Expr> items;
    if (!stopped()) items.push_back(p.parse_expr());
    while (p.accept(K::Comma))
        if (!stopped()) items.push_back(p.parse_expr());
    return items;
}

// After a ';', a token that can only go on an expression (a literal, a bracket, a sign, a name
// followed by an operator or a comma) shows that more print items were meant.
bool continues_print_items(const Parser& p) {
    for (K k : {K::StringLit, K::Number, K::LParen, K::Minus})
        if (p.at(k)) return true;
    if (!p.at(K::Ident)) return false;
    for (K k : {K::Comma, K::Semicolon, K::Plus, K::Minus, K::Star, K::Slash})
        if (p.peek_at(1).kind == k) return true;
    return false;
}

std::optional<Stmt> print_statement(Parser& p) {
    if (p.accept(K::At)) {
        auto [col, row] = operands<2>(p);
        std::vector<Expr> items;
        if (p.accept(K::Comma)) items = print_list(p, {K::Colon, K::Newline, K::Eof});
        return finish(p, stmt::PrintAt{std::move(col), std::move(row), std::move(items)});
    }
    std::vector<Expr> items = print_list(p, {K::Semicolon, K::Colon, K::Newline, K::Eof});
    const bool no_newline = p.accept(K::Semicolon);
    // A ';' keeps the cursor on the line only at the end: what follows it on the line is another
    // statement, which for a beginner's `print "A"; b` would be a puzzling call of b.
    if (no_newline && continues_print_items(p)) {
        return p.parse_error("';' ends the print statement; separate print items with ','");
    }
    return finish(p, stmt::Print{std::move(items), no_newline});
}

std::optional<Stmt> color_statement(Parser& p) {
    if (p.accept(K::Screen)) return plain<stmt::ColorScreen, 3>(p);
    ColorTarget target = ColorTarget::Text;
    if (p.accept(K::Bg)) {
        target = ColorTarget::Bg;
    } else if (p.accept(K::Border)) {
        target = ColorTarget::Border;
    } else {
        p.accept(K::Text);
    }
    return finish(p, stmt::Color{target, p.parse_expr()});
}

std::optional<Stmt> screen_statement(Parser& p) {
    auto [col, row, code] = operands<3>(p);
    std::optional<Expr> color;
    if (p.accept(K::Comma)) color = p.parse_expr();
    return finish(p, stmt::Screen{std::move(col), std::move(row), std::move(code), std::move(color)});
}

std::optional<Stmt> fill_statement(Parser& p) {
    if (p.accept(K::Screen)) return finish(p, stmt::FillScreen{p.parse_expr()});
    if (p.accept(K::Color)) return finish(p, stmt::FillColor{p.parse_expr()});
    return plain<stmt::Fill, 3>(p);
}

std::optional<Stmt> input_statement(Parser& p) {
    std::optional<std::string> prompt;
    if (p.at(K::StringLit)) {
        prompt = p.advance().text;
        p.accept(K::Comma);
    }
    std::string var;
    if (p.at(K::Ident)) {
        var = p.advance().text;
        p.check_declared(var);
    }
    return finish(p, stmt::Input{std::move(prompt), std::move(var)});
}

std::optional<Stmt> open_statement(Parser& p) {
    auto [channel, device, secondary] = operands<3>(p);
    std::optional<std::string> filename;
    if (p.accept(K::Comma) && p.at(K::StringLit)) filename = p.advance().text;
    return finish(p, stmt::Open{std::move(channel), std::move(device), std::move(secondary), std::move(filename)});
}

// The quoted file name of `load` and `save`; empty when none is written.
std::string file_name(Parser& p) { return p.at(K::StringLit) ? p.advance().text : std::string(); }

std::optional<Stmt> load_statement(Parser& p) {
    std::string filename = file_name(p);
    std::optional<Expr> addr;
    if (p.accept(K::Comma)) addr = p.parse_expr();
    return finish(p, stmt::Load{std::move(filename), std::move(addr)});
}

std::optional<Stmt> save_statement(Parser& p) {
    stmt::Save save{file_name(p), std::nullopt, std::nullopt};
    if (p.accept(K::Comma)) {
        auto [addr, len] = operands<2>(p);
        save.addr = std::move(addr);
        save.len = std::move(len);
    }
    return finish(p, std::move(save));
}

}  // namespace

std::optional<Stmt> parse_screen_statement(Parser& p) {
    if (p.at(K::Load) && p.peek_at(1).is(K::Sid)) return parse_load_sid(p);
    switch (p.advance().kind) {
    case K::Print: return print_statement(p);
    case K::PrintHash: {
        Expr channel = p.parse_expr();
        p.accept(K::Comma);
        std::vector<Expr> items = print_list(p, {K::Colon, K::Newline, K::Eof});
        return finish(p, stmt::PrintHash{std::move(channel), std::move(items)});
    }
    case K::Cls: return finish(p, stmt::Cls{p.accept(K::Fast)});
    case K::Color: return color_statement(p);
    case K::Cursor: return plain<stmt::Cursor, 2>(p);
    case K::Screen: return screen_statement(p);
    case K::Fill: return fill_statement(p);
    case K::Lowercase: return finish(p, stmt::Lowercase{});
    case K::Uppercase: return finish(p, stmt::Uppercase{});
    case K::Input: return input_statement(p);
    case K::NumStr: {
        auto var = p.take_name();
        if (!var) return std::nullopt;
        p.accept(K::Comma);
        const std::uint16_t addr = p.parse_const_operand();
        return finish(p, stmt::IntToStr{std::move(*var), addr});
    }
    case K::Waitkey:
        p.accept(K::LParen);
        p.accept(K::RParen);
        return finish(p, stmt::WaitKey{});
    case K::Open: return open_statement(p);
    case K::Close: return finish(p, stmt::Close{p.parse_expr()});
    case K::Load: return load_statement(p);
    case K::Save: return save_statement(p);
    default: return std::nullopt;  // the dispatch sends no other keyword here
    }
}

}  // namespace quendel
