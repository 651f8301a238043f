// Graphics, sprite, character and map statements: `graphics`, `display`, `gcls`, `flip`,
// `plot`, `plot4`, `mplot`, `line`, `rect`, `circle`, `circle4`, `paint`, `scroll`, `sprite`,
// `sprite_frame`, `sprdef`, `chardef`, `charset`, `koala`, `map`.
#include "compiler/assets/loaders.h"
#include "compiler/parser/statement_forms.h"
#include "compiler/parser/statements.h"

namespace quendel {

namespace {

using K = TokenKind;

// A drawing statement with an optional mode word: `xor` (when the form has one) is tried
// before `erase`.
template <class Plain, class Erase, class Xor, std::size_t N>
std::optional<Stmt> draw(Parser& p) {
    if constexpr (!std::is_void_v<Xor>) {
        if (p.accept(K::Xor)) return plain<Xor, N>(p);
    }
    if (p.accept(K::Erase)) return plain<Erase, N>(p);
    return plain<Plain, N>(p);
}

std::optional<Stmt> graphics_statement(Parser& p) {
    stmt::Graphics g;
    if (!p.accept(K::Off)) {
        p.accept(K::On);
        g.on = true;
        if (p.accept(K::Multi)) {
            g.multi = true;
        } else if (p.accept(K::Block)) {
            g.block = true;
        } else if (accept_word(p, "double")) {
            g.dbuf = true;
        }
    }
    return finish(p, g);
}

std::optional<Stmt> scroll_statement(Parser& p) {
    if (accept_word(p, "row")) {
        Expr row = p.parse_expr();
        if (accept_word(p, "right")) return p.parse_error("scroll row currently supports only 'left'");
        accept_word(p, "left");
        return finish(p, stmt::ScrollRowLeft{std::move(row)});
    }
    const bool vertical = accept_word(p, "y");
    if (!vertical) accept_word(p, "x");
    Expr amount = p.parse_expr();
    std::optional<bool> wide;
    if (accept_word(p, "wide")) {
        wide = true;
    } else if (accept_word(p, "narrow")) {
        wide = false;
    }
    if (vertical) return finish(p, stmt::ScrollY{std::move(amount)});
    if (wide) return finish(p, stmt::ScrollXMode{std::move(amount), *wide});
    return finish(p, stmt::ScrollX{std::move(amount)});
}

// id, optional comma, then one token consumed whatever it is: the flag is whether it is `on`.
std::pair<Expr, bool> id_and_switch(Parser& p) {
    Expr id = p.parse_expr();
    p.accept(K::Comma);
    return {std::move(id), p.advance().is(K::On)};
}

std::optional<Stmt> sprite_statement(Parser& p) {
    switch (p.peek().kind) {
    case K::On: p.advance(); return finish(p, stmt::SpriteOn{p.parse_expr()});
    case K::Off: p.advance(); return finish(p, stmt::SpriteOff{p.parse_expr()});
    case K::Color: p.advance(); return plain<stmt::SpriteColor, 2>(p);
    case K::Multi: {
        p.advance();
        auto [id, on] = id_and_switch(p);
        return finish(p, stmt::SpriteMulticolor{std::move(id), on});
    }
    case K::Expand: {
        p.advance();
        const Token axis = p.advance();
        auto [id, on] = id_and_switch(p);
        if (axis.is(K::Ident) && axis.text != "x") return finish(p, stmt::SpriteExpandY{std::move(id), on});
        return finish(p, stmt::SpriteExpandX{std::move(id), on});
    }
    case K::Priority: {
        p.advance();
        auto [id, on] = id_and_switch(p);
        return finish(p, stmt::SpritePriority{std::move(id), on});
    }
    default: {
        auto [id, x, y] = operands<3>(p);
        std::optional<Expr> data_addr;
        if (p.accept(K::Comma)) data_addr = p.parse_expr();
        return finish(p, stmt::Sprite{std::move(id), std::move(x), std::move(y), std::move(data_addr)});
    }
    }
}

// `sprdef` and `chardef`: a constant id, then constant byte values (low 8 bits each) up to
// `end`. A value that is no constant is reported once; the whole definition is still read, so
// that parsing goes on after its `end`, and it yields no statement.
template <class Def>
std::optional<Stmt> image_definition(Parser& p, LineNo opened, std::string_view keyword) {
    const std::string name(keyword);
    bool ok = true;
    const Expr id = p.parse_expr();
    if (!id.is<expr::Number>()) {
        p.error(name + ": id must be a constant");
        ok = false;
    }
    p.skip_newlines();
    Bytes bytes;
    bool bad_byte_reported = false;
    while (!p.at(K::End) && !p.at(K::Eof)) {
        if (p.accept(K::Newline)) continue;
        const std::size_t before = p.pos;
        const Expr value = p.parse_expr();
        if (const auto* n = value.as<expr::Number>()) {
            bytes.push_back(static_cast<std::uint8_t>(n->value & 0xFF));
        } else if (!bad_byte_reported) {
            p.error(name + ": byte values must be constants");
            ok = false;
            bad_byte_reported = true;
        }
        if (p.pos == before) p.advance();  // never stand still on a token the value did not take
        p.accept(K::Comma);
    }
    if (!p.accept(K::End)) {
        report_unclosed(p, opened, keyword, "end");
        ok = false;
    }
    p.skip_newlines();
    if (!ok) return std::nullopt;
    return Def{static_cast<std::uint8_t>(id.as<expr::Number>()->value & 0xFF), std::move(bytes)};
}

// `koala load "file"` and `map load "file"`: the loader yields the statement.
std::optional<Stmt> load_asset(Parser& p, std::string_view keyword,
                               std::optional<Stmt> (*loader)(Parser&, LineNo, const std::string&)) {
    const LineNo at_line = p.line;
    const Token name = p.advance();
    if (!name.is(K::StringLit)) {
        p.error_at(at_line, std::string(keyword) + " load expects a filename, got " + token_text(name));
        p.skip_newlines();
        return std::nullopt;
    }
    p.skip_newlines();
    if (p.refuse_nul_in_name(name.text, at_line, std::string(keyword) + " load")) return std::nullopt;
    return loader(p, at_line, name.text);
}

std::optional<Stmt> koala_statement(Parser& p) {
    if (accept_word(p, "show")) return finish(p, stmt::KoalaShow{});
    if (accept_word(p, "hide")) return finish(p, stmt::KoalaHide{});
    if (p.accept(K::Load)) return load_asset(p, "koala", load_koala);
    p.error("expected koala load/show/hide, got " + token_text(p.peek()));
    p.skip_newlines();
    return std::nullopt;
}

std::optional<Stmt> map_statement(Parser& p) {
    if (accept_word(p, "set")) return plain<stmt::MapSet, 3>(p);
    if (accept_word(p, "draw")) return plain<stmt::MapDraw, 2>(p);
    if (p.accept(K::Color)) return plain<stmt::MapSetColor, 3>(p);
    if (p.accept(K::Load)) return load_asset(p, "map", load_map);
    p.error("expected map load/draw/set/color, got " + token_text(p.peek()));
    p.skip_newlines();
    return std::nullopt;
}

}  // namespace

std::optional<Stmt> parse_graphics_statement(Parser& p) {
    const LineNo opened = p.line;
    switch (p.advance().kind) {
    case K::Graphics: return graphics_statement(p);
    case K::Display: {
        const bool on = !p.accept(K::Off);
        if (on) p.accept(K::On);
        return finish(p, stmt::Display{on});
    }
    case K::Gcls: return finish(p, stmt::Gcls{});
    case K::Flip: return finish(p, stmt::Flip{});
    case K::Plot: return draw<stmt::Plot, stmt::PlotErase, stmt::PlotXor, 2>(p);
    case K::Plot4: return draw<stmt::Plot4, stmt::Plot4Erase, void, 2>(p);
    case K::Line: return draw<stmt::Line, stmt::LineErase, stmt::LineXor, 4>(p);
    case K::Rect: return draw<stmt::Rect, stmt::RectErase, stmt::RectXor, 4>(p);
    case K::Circle: return plain<stmt::Circle, 3>(p);
    case K::Circle4: return plain<stmt::Circle4, 3>(p);
    case K::Mplot: return plain<stmt::Mplot, 3>(p);
    case K::Paint: return plain<stmt::Paint, 2>(p);
    case K::Scroll: return scroll_statement(p);
    case K::Sprite: return sprite_statement(p);
    case K::SpriteFrame: {
        auto [id, addr] = operands<2>(p);
        std::optional<Expr> frame;
        if (p.accept(K::Comma)) frame = p.parse_expr();
        return finish(p, stmt::SpriteFrame{std::move(id), std::move(addr), std::move(frame)});
    }
    case K::Sprdef: return image_definition<stmt::SpriteDef>(p, opened, "sprdef");
    case K::Chardef: return image_definition<stmt::Chardef>(p, opened, "chardef");
    case K::Charset: {
        const Expr address = p.parse_expr();
        const auto* n = address.as<expr::Number>();
        if (!n) return p.parse_error("charset: address must be a constant");
        return finish(p, stmt::CharsetBase{static_cast<std::uint16_t>(n->value)});
    }
    case K::Koala: return koala_statement(p);
    case K::Map: return map_statement(p);
    default: return std::nullopt;  // the dispatch sends no other keyword here
    }
}

}  // namespace quendel
