// The parser record, its token cursor, messages, block readers and program loop.
#include "compiler/parser/parser.h"

#include "compiler/parser/includes.h"

namespace quendel {

Parser::Parser(std::vector<Token> toks, std::optional<std::filesystem::path> base)
    : tokens(std::move(toks)), base_dir(std::move(base)), includes(std::make_shared<IncludeContext>()) {
    if (tokens.empty() || !tokens.back().is(TokenKind::Eof)) tokens.push_back(Token::make(TokenKind::Eof));
}

Parser Parser::for_include(std::vector<Token> toks, std::unordered_map<std::string, std::int64_t> consts,
                           std::optional<std::filesystem::path> base) {
    Parser p(std::move(toks), std::move(base));
    p.constants = std::move(consts);
    return p;
}

Parser::~Parser() = default;
Parser::Parser(Parser&&) noexcept = default;
Parser& Parser::operator=(Parser&&) noexcept = default;

// --- token cursor ---

const Token& Parser::peek() const { return peek_at(0); }

const Token& Parser::peek_at(std::size_t offset) const {
    std::size_t i = pos + offset;
    return i < tokens.size() ? tokens[i] : tokens.back();
}

Token Parser::advance() {
    Token t = peek();
    ++pos;
    if (t.is(TokenKind::Newline)) ++line;
    if (t.is(TokenKind::AsmSource)) line += t.newlines;
    return t;
}

bool Parser::accept(TokenKind kind) {
    if (!at(kind)) return false;
    advance();
    return true;
}

void Parser::skip_separators() {
    while (at(TokenKind::Semicolon) || at(TokenKind::Colon) || at(TokenKind::Newline)) advance();
}

void Parser::skip_newlines() {
    while (at(TokenKind::Newline)) advance();
}

void Parser::skip_to_line_end() {
    while (!at(TokenKind::Newline) && !at(TokenKind::Eof)) advance();
}

// --- messages ---

void Parser::error(std::string_view message) { error_at(line, message); }

void Parser::error_at(LineNo at_line, std::string_view message) {
    errors.push_back("line " + std::to_string(at_line) + ": " + std::string(message));
}

std::nullopt_t Parser::parse_error(std::string_view message) {
    error(message);
    skip_to_line_end();
    skip_newlines();
    return std::nullopt;
}

void Parser::check_declared(const std::string& name) {
    if (!is_declared(name)) error("variable '" + name + "' is not declared (use 'var " + name + "' first)");
}

std::optional<std::string> Parser::take_name() {
    Token t = advance();
    if (!t.is(TokenKind::Ident)) return std::nullopt;
    return std::move(t.text);
}

std::optional<VarType> Parser::take_type_keyword() {
    std::optional<VarType> type;
    switch (peek().kind) {
    case TokenKind::Int: type = VarType::Int; break;
    case TokenKind::Str: type = VarType::Str; break;
    case TokenKind::Float: type = VarType::Float; break;
    case TokenKind::Word: type = VarType::Word; break;
    default: return std::nullopt;
    }
    advance();
    return type;
}

bool Parser::is_declared(const std::string& name) const {
    return declared.count(name) > 0 || constants.count(name) > 0;
}

// --- nesting ---

bool Parser::enter_nesting(std::size_t& depth) {
    ++depth;
    if (depth <= kMaxNesting) return true;
    if (!nesting_reported_) {
        nesting_reported_ = true;
        error("nesting is deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    return false;
}

// --- block readers ---

void Parser::parse_statement_into(StmtList& out) {
    std::size_t entry = statement_lines.size();
    statement_lines.push_back(line);
    if (auto s = parse_statement()) {
        out.push_back(std::move(*s));
    } else {
        statement_lines.erase(statement_lines.begin() + static_cast<std::ptrdiff_t>(entry));
    }
}

StmtList Parser::parse_body(std::initializer_list<TokenKind> terminators) {
    StmtList body;
    for (;;) {
        skip_separators();
        if (at(TokenKind::Eof)) break;
        bool stop = false;
        for (TokenKind t : terminators) stop = stop || at(t);
        if (stop) break;
        parse_statement_into(body);
    }
    return body;
}

StmtList Parser::parse_block() {
    StmtList body = parse_body({TokenKind::End});
    accept(TokenKind::End);
    skip_newlines();
    return body;
}

StmtList Parser::parse_branch_block() {
    return parse_body({TokenKind::Case, TokenKind::Else, TokenKind::End});
}

StmtList Parser::parse_next_block() {
    StmtList body = parse_body({TokenKind::End, TokenKind::Next});
    if (!accept(TokenKind::End)) accept(TokenKind::Next);
    accept(TokenKind::Ident);
    skip_newlines();
    return body;
}

// --- program ---

StmtList Parser::parse_program() {
    prescan_declarations();
    StmtList program;
    skip_separators();
    while (!at(TokenKind::Eof)) {
        if (!at(TokenKind::Include)) {
            parse_statement_into(program);
            skip_separators();
            continue;
        }
        advance();
        if (at(TokenKind::StringLit)) {
            LineNo include_line = line;
            std::string written = advance().text;
            if (!refuse_nul_in_name(written, include_line, "include")) include_file(written, include_line, program);
        }
        skip_newlines();
        skip_separators();
    }
    return program;
}

void Parser::prescan_declarations() {
    std::size_t saved_pos = pos;
    LineNo saved_line = line;
    pos = 0;
    line = 1;
    skip_separators();
    while (!at(TokenKind::Eof)) {
        if (accept(TokenKind::Include)) {
            if (at(TokenKind::StringLit)) prescan_include(advance().text);
        } else if (accept(TokenKind::Var)) {
            Token name = advance();
            if (name.is(TokenKind::Ident)) declared.insert(name.text);
            skip_to_line_end();
        } else {
            advance();
        }
    }
    pos = saved_pos;
    line = saved_line;
}

bool Parser::refuse_nul_in_name(const std::string& written, LineNo at_line, std::string_view statement) {
    if (written.find('\0') == std::string::npos) return false;
    error_at(at_line, std::string(statement) + ": the file name holds a NUL character");
    return true;
}

std::filesystem::path Parser::resolve_asset_path(const std::string& written) const {
    std::filesystem::path p = include_path_from_source(written);
    if (!base_dir || p.is_absolute()) return p;
    return *base_dir / p;
}

// --- asm byte lists ---

namespace {
void append_token_bytes(const Token& t, Bytes& out) {
    out.push_back(static_cast<std::uint8_t>(t.value & 0xFF));
    if (t.is(TokenKind::Addr)) out.push_back(static_cast<std::uint8_t>(t.value >> 8));
}
}  // namespace

Bytes Parser::read_asm_bytes() {
    Bytes out;
    for (;;) {
        const Token& t = peek();
        if (t.is(TokenKind::Comma)) {
            advance();
        } else if (t.is(TokenKind::Number) || t.is(TokenKind::Addr)) {
            append_token_bytes(advance(), out);
        } else if (t.is(TokenKind::Newline) || t.is(TokenKind::Eof)) {
            advance();
            return out;
        } else {
            return out;
        }
    }
}

Bytes Parser::read_asm_brace_bytes() {
    Bytes out;
    for (;;) {
        Token t = advance();
        if (t.is(TokenKind::RBrace) || t.is(TokenKind::Eof)) return out;
        if (t.is(TokenKind::Number) || t.is(TokenKind::Addr)) append_token_bytes(t, out);
    }
}

}  // namespace quendel
