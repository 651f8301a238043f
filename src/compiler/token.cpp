// Token names, texts and equality.
#include <array>
#include <cstdio>
#include <string>

#include "compiler/token.h"

namespace quendel {

namespace {

constexpr std::array<std::string_view, kTokenKindCount> kKindNames = {
#define X(kind, text) #kind,
#include "compiler/token_kinds.def"
#undef X
};

constexpr std::array<std::string_view, kTokenKindCount> kKeywordTexts = {
#define X(kind, text) text,
#include "compiler/token_kinds.def"
#undef X
};

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool has_value_payload(TokenKind k) {
    return k == TokenKind::Number || k == TokenKind::Addr || k == TokenKind::FixedLit;
}

bool has_text_payload(TokenKind k) {
    return k == TokenKind::StringLit || k == TokenKind::Ident || k == TokenKind::AsmSource;
}

}  // namespace

std::string_view kind_name(TokenKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::string_view keyword_text(TokenKind kind) { return kKeywordTexts[static_cast<std::size_t>(kind)]; }

bool token_eq(const Token& a, const Token& b) {
    if (a.kind != b.kind) return false;
    if (has_value_payload(a.kind)) return a.value == b.value;
    if (has_text_payload(a.kind)) return a.text == b.text && (a.kind != TokenKind::AsmSource || a.newlines == b.newlines);
    return true;
}

// Control characters as backslash escapes; quotes and backslashes too when `all` is set.
static std::string escaped(std::string_view text, bool all) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += all ? "\\\"" : "\""; break;
        case '\\': out += all ? "\\\\" : "\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7f) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\u{%x}", u);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string quote_escaped(std::string_view text) { return "\"" + escaped(text, true) + "\""; }

std::string control_escaped(std::string_view text) { return escaped(text, false); }

std::string token_text(const Token& token) {
    using K = TokenKind;
    switch (token.kind) {
    case K::Number: return std::to_string(token.number());
    // Line breaks inside a string are escaped so that a message stays on one line.
    case K::StringLit: return "\"" + escaped(token.text, false) + "\"";
    case K::Ident: return token.text;
    case K::Addr: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "$%04X", token.value);
        return buf;
    }
    case K::Plus: return "'+'";
    case K::Minus: return "'-'";
    case K::Star: return "'*'";
    case K::Slash: return "'/'";
    case K::Eq: return "'=='";
    case K::NotEq: return "'!='";
    case K::Lt: return "'<'";
    case K::Gt: return "'>'";
    case K::LtEq: return "'<='";
    case K::GtEq: return "'>='";
    case K::Assign: return "'='";
    case K::Colon: return "':'";
    case K::LParen: return "'('";
    case K::RParen: return "')'";
    case K::LBracket: return "'['";
    case K::RBracket: return "']'";
    case K::Comma: return "','";
    case K::Newline: return "<newline>";
    case K::Eof: return "<end of file>";
    case K::FixedLit: return "'" + lower_ascii(kind_name(token.kind)) + "(" + std::to_string(token.value) + ")'";
    case K::AsmSource:
        return lower_ascii("'" + std::string(kind_name(token.kind)) + "(" + quote_escaped(token.text) + ", " +
                           std::to_string(token.newlines) + ")'");
    default: return "'" + lower_ascii(kind_name(token.kind)) + "'";
    }
}

std::string token_debug(const Token& token) {
    std::string out(kind_name(token.kind));
    switch (token.kind) {
    case TokenKind::Number: return out + "(" + std::to_string(token.number()) + ")";
    case TokenKind::Addr:
    case TokenKind::FixedLit: return out + "(" + std::to_string(token.value) + ")";
    case TokenKind::StringLit:
    case TokenKind::Ident: return out + "(" + quote_escaped(token.text) + ")";
    case TokenKind::AsmSource: return out + "(" + quote_escaped(token.text) + ", " + std::to_string(token.newlines) + ")";
    default: return out;
    }
}

}  // namespace quendel
