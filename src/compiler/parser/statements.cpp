// Statement dispatch: the first token decides which family reads the statement.
#include "compiler/parser/statements.h"

namespace quendel {

StatementFamily statement_family(TokenKind kind) {
    using K = TokenKind;
    switch (kind) {
    case K::Ident: return parse_name_statement;
    case K::Var: case K::Const: case K::TypeKw: case K::Inc: case K::Dec:
        return parse_declaration_statement;
    case K::If: case K::Loop: case K::Times: case K::While: case K::For: case K::Repeat: case K::Select:
    case K::Break: case K::Continue: case K::Sub: case K::Fn: case K::Return: case K::Call: case K::Goto:
    case K::Gosub: case K::Label: case K::OnErr: case K::Bye:
        return parse_control_statement;
    case K::Print: case K::PrintHash: case K::Cls: case K::Color: case K::Cursor: case K::Screen: case K::Fill:
    case K::Lowercase: case K::Uppercase: case K::Input: case K::NumStr: case K::Waitkey: case K::Open:
    case K::Close: case K::Load: case K::Save:
        return parse_screen_statement;
    case K::Graphics: case K::Display: case K::Gcls: case K::Flip: case K::Plot: case K::Plot4: case K::Mplot:
    case K::Line: case K::Rect: case K::Circle: case K::Circle4: case K::Paint: case K::Scroll: case K::Sprite:
    case K::SpriteFrame: case K::Sprdef: case K::Chardef: case K::Charset: case K::Koala: case K::Map:
        return parse_graphics_statement;
    case K::Sound: case K::Sid: case K::Music: case K::Poke: case K::Poke16: case K::Memcopy: case K::DrawMem:
    case K::Reu: case K::Data: case K::Read: case K::Incbin: case K::Asm: case K::AsmSource: case K::Sys:
    case K::Irq: case K::IrqExit: case K::Nmi: case K::NmiExit: case K::CiaTimer: case K::Wait: case K::Delay:
    case K::Speed: case K::Badlines:
        return parse_sound_statement;
    default: return nullptr;
    }
}

std::vector<Expr> parse_call_arguments(Parser& p) {
    std::vector<Expr> args;
    while (!p.at(TokenKind::RParen) && !p.at(TokenKind::Newline) && !p.at(TokenKind::Eof)) {
        args.push_back(p.parse_expr());
        p.accept(TokenKind::Comma);
    }
    p.accept(TokenKind::RParen);
    return args;
}

std::optional<Stmt> unsupported_statement(Parser& p) {
    return p.parse_error(token_text(p.peek()) + " is not supported");
}

std::optional<Stmt> Parser::parse_statement() {
    NestingGuard guard(*this, NestingGuard::Statement);
    if (!guard.ok()) {
        skip_to_line_end();
        skip_newlines();
        return std::nullopt;
    }
    if (StatementFamily family = statement_family(peek().kind)) return family(*this);
    error("unexpected " + token_text(peek()));
    skip_to_line_end();
    skip_newlines();
    return std::nullopt;
}

}  // namespace quendel
