// The Quendel lexer: one pass over the decoded characters, one character of lookahead.
#include "compiler/lexer.h"

#include <unicode/uchar.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quendel {

namespace {

// Keyword texts grouped by length, for the lookup by length first.
struct KeywordTable {
    static constexpr std::size_t kMaxLength = 16;
    std::array<std::vector<std::pair<std::string_view, TokenKind>>, kMaxLength + 1> by_length;

    KeywordTable() {
        for (std::size_t i = 0; i < kTokenKindCount; ++i) {
            auto kind = static_cast<TokenKind>(i);
            add(keyword_text(kind), kind);
        }
        add("exit", TokenKind::Bye);
    }
    void add(std::string_view text, TokenKind kind) {
        if (!text.empty() && text.size() <= kMaxLength) by_length[text.size()].emplace_back(text, kind);
    }
    bool find(std::string_view word, TokenKind& kind) const {
        if (word.size() > kMaxLength) return false;
        for (const auto& [text, k] : by_length[word.size()]) {
            if (text == word) {
                kind = k;
                return true;
            }
        }
        return false;
    }
};

const KeywordTable& keywords() {
    static const KeywordTable table;
    return table;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char32_t c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_word_start(char32_t c) {
    return is_ascii_letter(c) || c == '_' || (c >= 0xAA && c <= 0x10FFFF && is_alphabetic(c));
}

bool is_word_char(char32_t c) {
    if (is_ascii_letter(c) || is_digit(c) || c == '_') return true;
    if (c < 0x80 || c > 0x10FFFF) return false;
    if (is_alphabetic(c)) return true;
    auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

class Run {
public:
    explicit Run(Lexer& lx) : lx_(lx), chars_(lx.chars) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        out.reserve(chars_.size() / 3 + 1);
        while (lx_.pos < chars_.size()) {
            char32_t c = chars_[lx_.pos];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++lx_.pos;
            } else if (c == '\n') {
                ++lx_.pos;
                ++lx_.line;
                out.push_back(Token::make(TokenKind::Newline));
            } else if (c == '"') {
                out.push_back(string_literal());
            } else if (c == '#') {
                while (lx_.pos < chars_.size() && chars_[lx_.pos] != '\n') ++lx_.pos;
            } else if (c == '$') {
                out.push_back(hex_literal());
            } else if (is_digit(c)) {
                out.push_back(decimal_literal());
            } else if (is_word_start(c)) {
                out.push_back(word());
            } else {
                punctuation(out);
            }
        }
        out.push_back(Token::make(TokenKind::Eof));
        return out;
    }

private:
    Lexer& lx_;
    const std::u32string& chars_;

    bool at(char32_t c) const { return lx_.pos < chars_.size() && chars_[lx_.pos] == c; }

    std::string text_of(std::size_t begin, std::size_t end) const {
        std::string out;
        out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) append_utf8(out, chars_[i]);
        return out;
    }

    Token string_literal() {
        std::size_t begin = ++lx_.pos;
        while (lx_.pos < chars_.size() && chars_[lx_.pos] != '"') ++lx_.pos;
        std::string text = text_of(begin, lx_.pos);
        if (lx_.pos < chars_.size()) ++lx_.pos;  // the closing quote
        return Token::make_text(TokenKind::StringLit, std::move(text));
    }

    Token hex_literal() {
        const std::size_t begin = lx_.pos++;
        std::uint32_t value = 0;
        bool any = false, overflow = false;
        while (lx_.pos < chars_.size() && is_hex_digit(chars_[lx_.pos])) {
            char32_t c = chars_[lx_.pos++];
            std::uint32_t digit = is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
            if (value > 0xFFFF) overflow = true, value = 0xFFFF + 1;
            any = true;
        }
        if (overflow) return Token::make_too_wide(TokenKind::Number, 0, text_of(begin, lx_.pos));
        if (!any) return Token::make_number(0);
        if (value < 0x8000) return Token::make_number(static_cast<std::int16_t>(value));
        return Token::make_value(TokenKind::Addr, static_cast<std::uint16_t>(value));
    }

    // Reads a run of decimal digits as an unsigned 32-bit number; false when it does not fit.
    bool digits_u32(std::uint32_t& value) {
        std::uint64_t acc = 0;
        bool fits = true;
        while (lx_.pos < chars_.size() && is_digit(chars_[lx_.pos])) {
            acc = acc * 10 + (chars_[lx_.pos++] - '0');
            if (acc > 0xFFFFFFFFull) fits = false, acc = 0x100000000ull;
        }
        value = fits ? static_cast<std::uint32_t>(acc) : 0;
        return fits;
    }

    Token decimal_literal() {
        const std::size_t begin = lx_.pos;
        std::uint32_t value = 0;
        bool fits = digits_u32(value);
        if (at('.') && lx_.pos + 1 < chars_.size() && is_digit(chars_[lx_.pos + 1])) {
            ++lx_.pos;
            std::string fraction = "0.";
            while (lx_.pos < chars_.size() && is_digit(chars_[lx_.pos])) fraction += static_cast<char>(chars_[lx_.pos++]);
            double f = 0;
            std::from_chars(fraction.data(), fraction.data() + fraction.size(), f);
            auto frac_byte = static_cast<std::uint32_t>(std::round(f * 256.0));
            std::uint32_t int_byte = fits ? value % 256 : 0;
            // A fraction that rounds up to 256/256 carries into the integer part.
            return Token::make_value(TokenKind::FixedLit, static_cast<std::uint16_t>(int_byte * 256 + frac_byte));
        }
        if (!fits) return Token::make_too_wide(TokenKind::Number, 0, text_of(begin, lx_.pos));
        if (value < 32768) return Token::make_number(static_cast<std::int16_t>(value));
        if (value > 0xFFFF)
            return Token::make_too_wide(TokenKind::Addr, static_cast<std::uint16_t>(value % 65536), text_of(begin, lx_.pos));
        return Token::make_value(TokenKind::Addr, static_cast<std::uint16_t>(value));
    }

    Token word() {
        std::size_t begin = lx_.pos;
        while (lx_.pos < chars_.size() && is_word_char(chars_[lx_.pos])) ++lx_.pos;
        std::string text;
        text.reserve(lx_.pos - begin);
        for (std::size_t i = begin; i < lx_.pos; ++i) {
            char32_t c = chars_[i];
            if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
            append_utf8(text, c);
        }
        if ((text == "str" || text == "chr") && at('$')) {
            ++lx_.pos;
            return Token::make(text == "str" ? TokenKind::StrN : TokenKind::Chr);
        }
        if (text == "print" && at('#')) {
            ++lx_.pos;
            return Token::make(TokenKind::PrintHash);
        }
        if (text == "asm") return asm_block();
        if (text == "rem") {
            while (lx_.pos < chars_.size() && chars_[lx_.pos] != '\n') ++lx_.pos;
            if (lx_.pos < chars_.size()) {
                ++lx_.pos;
                ++lx_.line;
            }
            return Token::make(TokenKind::Newline);
        }
        TokenKind kind;
        if (keywords().find(text, kind)) return Token::make(kind);
        return Token::make_text(TokenKind::Ident, std::move(text));
    }

    Token asm_block() {
        while (at(' ') || at('\t')) ++lx_.pos;
        if (!at('{')) return Token::make(TokenKind::Asm);
        std::size_t begin = ++lx_.pos;
        while (lx_.pos < chars_.size() && chars_[lx_.pos] != '}') ++lx_.pos;
        std::string text = text_of(begin, lx_.pos);
        if (lx_.pos < chars_.size()) ++lx_.pos;  // the closing brace
        auto lines = static_cast<std::uint32_t>(count_newlines(text));
        lx_.line += lines;
        return Token::make_asm(std::move(text), lines);
    }

    void punctuation(std::vector<Token>& out) {
        using K = TokenKind;
        char32_t c = chars_[lx_.pos++];
        auto with_eq = [&](K alone, K paired) {
            if (at('=')) {
                ++lx_.pos;
                out.push_back(Token::make(paired));
            } else {
                out.push_back(Token::make(alone));
            }
        };
        switch (c) {
        case '.': out.push_back(Token::make(K::Dot)); break;
        case ';': out.push_back(Token::make(K::Semicolon)); break;
        case ':': out.push_back(Token::make(K::Colon)); break;
        case '(': out.push_back(Token::make(K::LParen)); break;
        case ')': out.push_back(Token::make(K::RParen)); break;
        case '[': out.push_back(Token::make(K::LBracket)); break;
        case ']': out.push_back(Token::make(K::RBracket)); break;
        case ',': out.push_back(Token::make(K::Comma)); break;
        case '{': out.push_back(Token::make(K::LBrace)); break;
        case '}': out.push_back(Token::make(K::RBrace)); break;
        case '!': with_eq(K::Not, K::NotEq); break;
        case '*': with_eq(K::Star, K::MulEq); break;
        case '+': with_eq(K::Plus, K::PlusEq); break;
        case '-': with_eq(K::Minus, K::MinusEq); break;
        case '/': with_eq(K::Slash, K::DivEq); break;
        case '<': with_eq(K::Lt, K::LtEq); break;
        case '=': with_eq(K::Assign, K::Eq); break;
        case '>': with_eq(K::Gt, K::GtEq); break;
        case '&':
            if (at('&')) ++lx_.pos, out.push_back(Token::make(K::And));
            break;
        case '|':
            if (at('|')) ++lx_.pos, out.push_back(Token::make(K::Or));
            break;
        default: {
            std::string shown;
            append_utf8(shown, c);
            lx_.errors.push_back("line " + std::to_string(lx_.line) + ": unknown character '" + shown + "'");
        }
        }
    }
};

}  // namespace

Lexer::Lexer(std::string_view source) : chars(decode_utf8(source)) {}

std::vector<Token> tokenize(Lexer& lexer) { return Run(lexer).tokens(); }

std::size_t count_newlines(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (len == 0 || i + len > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        bool overlong = (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF));
        if (!ok || overlong || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace quendel
