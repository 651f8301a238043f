// Sound, memory, data, interrupt and timing statements: `sound`, `sid`, `music`, `load sid`,
// `poke`, `poke16`, `memcopy`, `drawmem`, `reu`, `data`, `read`, `incbin`, `asm`, inline
// assembly blocks, `sys`, `irq`, `irq_exit`, `nmi`, `nmi_exit`, `cia_timer`, `wait`, `delay`,
// `speed`, `badlines`.
#include "compiler/assets/asset_file.h"
#include "compiler/assets/loaders.h"
#include "compiler/parser/statement_forms.h"
#include "compiler/parser/statements.h"

namespace quendel {

namespace {

using K = TokenKind;

// An interrupt handler operand: a routine name need not be a declared variable.
Expr handler(Parser& p) {
    const bool was = p.in_handler;
    p.in_handler = true;
    Expr e = p.parse_expr();
    p.in_handler = was;
    return e;
}

// A message of this family that carries no line number; the statement yields nothing.
std::optional<Stmt> unlined_error(Parser& p, std::string message) {
    p.errors.push_back(std::move(message));
    p.skip_newlines();
    return std::nullopt;
}

std::optional<Stmt> sid_statement(Parser& p) {
    if (p.accept(K::Stop)) return finish(p, stmt::SidStop{});
    if (p.accept(K::Volume)) return finish(p, stmt::SidVolume{p.parse_expr()});
    return unlined_error(p, "sid: expected 'volume N' or 'stop'");
}

std::optional<Stmt> music_statement(Parser& p) {
    if (p.accept(K::Play)) {
        Expr argument = p.at(K::Newline) || p.at(K::Eof) ? make_number(0) : p.parse_expr();
        return finish(p, stmt::MusicPlay{std::move(argument)});
    }
    if (p.accept(K::Stop)) return finish(p, stmt::MusicStop{});
    if (p.accept(K::Pause)) return finish(p, stmt::MusicPause{});
    if (p.accept(K::Resume)) return finish(p, stmt::MusicResume{});
    p.skip_newlines();
    return std::nullopt;
}

std::optional<Stmt> reu_statement(Parser& p) {
    const TokenKind op_token = p.advance().kind;
    const ReuOp op = op_token == K::Stash ? ReuOp::Stash : op_token == K::Fetch ? ReuOp::Fetch : ReuOp::Swap;
    auto [c64_addr, bank, reu_addr, length] = operands<4>(p);
    return finish(p, stmt::Reu{op, std::move(c64_addr), std::move(bank), std::move(reu_addr), std::move(length)});
}

std::optional<Stmt> data_statement(Parser& p) {
    std::vector<Expr> values;
    for (;;) {
        if (p.at(K::Number) || p.at(K::Addr)) {
            values.push_back(make_number(static_cast<std::int16_t>(p.take_literal())));
        } else if (!p.accept(K::Comma)) {
            break;
        }
    }
    return finish(p, stmt::Data{std::move(values)});
}

std::optional<Stmt> incbin_statement(Parser& p) {
    if (!p.at(K::StringLit)) return unlined_error(p, "incbin expects a quoted filename");
    const LineNo at_line = p.line;
    std::string written = p.advance().text;
    std::optional<std::uint16_t> address;
    if (p.accept(K::Comma)) {
        const Expr e = p.parse_expr();
        if (const auto* n = e.as<expr::Number>()) {
            address = static_cast<std::uint16_t>(n->value);
        } else {
            p.errors.push_back("incbin: address must be a 16-bit constant");
        }
    }
    p.skip_newlines();
    if (p.refuse_nul_in_name(written, at_line, "incbin")) return std::nullopt;
    const std::filesystem::path path = p.resolve_asset_path(written);
    FileRead file = read_capped_file(path, kMaxBinaryAssetBytes);
    if (!file.bytes) {
        p.error_at(at_line, "incbin: cannot read '" + path.string() + "': " + file.error);
        return std::nullopt;
    }
    return stmt::Incbin{std::move(written), std::move(*file.bytes), address};
}

std::optional<Stmt> wait_statement(Parser& p) {
    if (accept_word(p, "key")) return finish(p, stmt::WaitGetch{});
    const bool raster = p.accept(K::Raster);
    return finish(p, stmt::Wait{raster, p.parse_expr()});
}

std::optional<Stmt> speed_statement(Parser& p) {
    if (p.accept(K::Off)) return finish(p, stmt::Speed{make_number(0)});
    if (p.accept(K::Max)) return finish(p, stmt::Speed{make_number(48)});
    return finish(p, stmt::Speed{p.parse_expr()});
}

}  // namespace

std::optional<Stmt> parse_load_sid(Parser& p) {
    p.advance();  // load
    p.advance();  // sid
    if (!p.at(K::StringLit)) return unlined_error(p, "load sid: expected a filename string");
    const LineNo at_line = p.line;
    const std::string name = p.advance().text;
    std::optional<std::uint16_t> load_addr;
    if (p.accept(K::Comma)) load_addr = p.parse_const_operand();
    p.skip_newlines();
    if (p.refuse_nul_in_name(name, at_line, "load sid")) return std::nullopt;
    return load_sid(p, at_line, name, load_addr);
}

std::optional<Stmt> parse_sound_statement(Parser& p) {
    if (p.at(K::AsmSource)) return stmt::AsmSource{p.advance().text};
    switch (p.advance().kind) {
    case K::Sound: return plain<stmt::Sound, 3>(p);
    case K::Sid: return sid_statement(p);
    case K::Music: return music_statement(p);
    case K::Poke: return plain<stmt::Poke, 2>(p);
    case K::Poke16: return plain<stmt::Poke16, 2>(p);
    case K::Memcopy: return plain<stmt::Memcopy, 3>(p);
    case K::DrawMem: return plain<stmt::DrawMem, 5>(p);
    case K::Reu: return reu_statement(p);
    case K::Data: return data_statement(p);
    case K::Read: {
        if (!p.at(K::Ident)) {
            p.skip_newlines();
            return std::nullopt;
        }
        std::string name = p.advance().text;
        p.check_declared(name);
        return finish(p, stmt::Read{std::move(name)});
    }
    case K::Incbin: return incbin_statement(p);
    case K::Asm: return stmt::AsmBytes{p.accept(K::LBrace) ? p.read_asm_brace_bytes() : p.read_asm_bytes()};
    case K::Sys: {
        const std::uint16_t addr = p.parse_const_operand();
        std::optional<Expr> arg;
        if (p.accept(K::Comma)) arg = p.parse_expr();
        return finish(p, stmt::Sys{addr, std::move(arg)});
    }
    case K::Irq: {
        Expr h = handler(p);
        std::optional<Expr> raster_line;
        if (p.accept(K::Comma)) raster_line = p.parse_expr();
        return finish(p, stmt::Irq{std::move(h), std::move(raster_line)});
    }
    case K::IrqExit: return finish(p, stmt::IrqExit{});
    case K::Nmi: return finish(p, stmt::Nmi{handler(p)});
    case K::NmiExit: return finish(p, stmt::NmiExit{});
    case K::CiaTimer: {
        Expr period = p.parse_expr();
        p.accept(K::Comma);
        return finish(p, stmt::CiaTimer{std::move(period), handler(p)});
    }
    case K::Wait: return wait_statement(p);
    case K::Delay: return finish(p, stmt::Delay{p.parse_expr()});
    case K::Speed: return speed_statement(p);
    case K::Badlines: {
        const bool on = !p.accept(K::Off);
        if (on) p.accept(K::On);
        return finish(p, stmt::Badlines{on});
    }
    default: return std::nullopt;  // the dispatch sends no other keyword here
    }
}

}  // namespace quendel
