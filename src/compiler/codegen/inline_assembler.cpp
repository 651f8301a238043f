#include "compiler/codegen/inline_assembler.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "compiler/codegen/opcodes.h"

namespace quendel {

namespace {

bool is_space(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// Letters, digits and "_"; bytes of multi-byte UTF-8 characters count as letters.
bool is_label_name(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        auto u = static_cast<unsigned char>(ch);
        if (!(std::isalnum(u) || ch == '_' || u >= 0x80)) return false;
    }
    return true;
}

bool has_mode(std::string_view mnemonic, AddrMode mode) { return opcode_for(mnemonic, mode).has_value(); }

struct AsmEntry {
    std::string mnemonic;  // empty for a data byte
    std::optional<std::string> symbol;
    bool has_value = false;
    uint16_t value = 0;
    uint16_t offset = 0;
    AddrMode mode = AddrMode::Implied;
    unsigned line = 0;
    std::string operand_text;      // as written, for messages
    bool wide_immediate = false;   // an immediate number past 255
};

// An operand that is a number (its value and class) or a symbol (upper-cased).
void set_operand(AsmEntry& e, std::string_view text, bool low_byte) {
    text = trim(text);
    if (auto n = parse_asm_number(text)) {
        e.has_value = true;
        e.value = static_cast<uint16_t>(low_byte ? n->value & 0xFF : n->value & 0xFFFF);
    } else {
        e.symbol = upper(text);
    }
}

AsmEntry read_instruction(const std::string& mnemonic, std::string_view operand) {
    AsmEntry e;
    e.mnemonic = mnemonic;
    const bool branch = is_branch_mnemonic(mnemonic);
    if (operand.empty()) {
        e.mode = AddrMode::Implied;
        return e;
    }
    if (operand == "A" || operand == "a") {
        e.mode = AddrMode::Accumulator;
        return e;
    }
    if (operand == "*") {
        e.symbol = "*";
        e.mode = branch ? AddrMode::Relative : AddrMode::Absolute;
        return e;
    }
    if (operand.front() == '#') {
        std::string_view x = operand.substr(1);
        e.mode = AddrMode::Immediate;
        if (!x.empty() && (x.front() == '<' || x.front() == '>')) {
            e.symbol = std::string(1, x.front()) + upper(x.substr(1));
        } else if (auto n = parse_asm_number(x)) {
            e.has_value = true;
            e.value = static_cast<uint16_t>(n->value & 0xFF);
            e.wide_immediate = n->value > 0xFF;
        } else {
            e.symbol = "<" + upper(x);
        }
        return e;
    }
    if (operand.front() == '(') {
        auto close = operand.find(')');
        if (close != std::string_view::npos) {
            std::string_view inner = operand.substr(1, close - 1);
            std::string_view after = operand.substr(close + 1);
            if (inner.size() >= 2 && inner[inner.size() - 2] == ',' &&
                (inner.back() == 'X' || inner.back() == 'x')) {
                e.mode = AddrMode::IndexedIndirect;
                set_operand(e, inner.substr(0, inner.size() - 2), true);
            } else if (after == ",Y" || after == ",y") {
                e.mode = AddrMode::IndirectIndexed;
                set_operand(e, inner, true);
            } else {
                e.mode = AddrMode::Indirect;
                set_operand(e, inner, false);
            }
            return e;
        }
    }
    auto comma = operand.find(',');
    if (comma != std::string_view::npos) {
        std::string_view index = trim(operand.substr(comma + 1));
        if (index.size() == 1 && std::string_view("XxYy").find(index.front()) != std::string_view::npos) {
            const bool x_index = index.front() == 'X' || index.front() == 'x';
            const AddrMode zp_mode = x_index ? AddrMode::ZeroPageX : AddrMode::ZeroPageY;
            const AddrMode abs_mode = x_index ? AddrMode::AbsoluteX : AddrMode::AbsoluteY;
            std::string_view base = trim(operand.substr(0, comma));
            auto n = parse_asm_number(base);
            e.mode = n && n->value < 256 && n->cls == NumberClass::Byte && has_mode(mnemonic, zp_mode) ? zp_mode
                                                                                                        : abs_mode;
            set_operand(e, base, false);
            return e;
        }
    }
    if (auto n = parse_asm_number(operand)) {
        e.has_value = true;
        e.value = static_cast<uint16_t>(n->value & 0xFFFF);
        if (branch) {
            e.mode = AddrMode::Relative;
        } else if (n->value < 256 && n->cls == NumberClass::Byte && has_mode(mnemonic, AddrMode::ZeroPage)) {
            e.mode = AddrMode::ZeroPage;
        } else {
            e.mode = AddrMode::Absolute;
        }
    } else {
        e.symbol = upper(operand);
        e.mode = branch ? AddrMode::Relative : AddrMode::Absolute;
    }
    return e;
}

bool is_known_mnemonic(std::string_view mnemonic) {
    return std::find(MNEMONICS.begin(), MNEMONICS.end(), mnemonic) != MNEMONICS.end();
}

// A branch at `at` reaches 128 bytes back and 127 forward from the next instruction.
void check_branch_distance(const AsmEntry& e, uint16_t at, uint16_t target, std::vector<AsmProblem>& problems) {
    const int distance = int(target) - int(at) - 2;
    if (distance < -128 || distance > 127) problems.push_back({e.line, "branch target out of range: " + e.operand_text});
}

size_t operand_size(AddrMode mode) { return addr_mode_size(mode) - 1; }

}  // namespace

std::optional<AsmNumber> parse_asm_number(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    auto digits_of = [](std::string_view s, int radix) -> std::optional<uint64_t> {
        if (s.empty()) return std::nullopt;
        uint64_t v = 0;
        for (char ch : s) {
            int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                    : std::isxdigit(static_cast<unsigned char>(ch))
                        ? std::toupper(static_cast<unsigned char>(ch)) - 'A' + 10
                        : 99;
            if (d >= radix) return std::nullopt;
            v = v * radix + d;
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        return v;
    };
    if (text.front() == '$' || text.front() == '%') {
        const bool hex = text.front() == '$';
        std::string_view after = text.substr(1);
        std::string_view digits = !after.empty() && after.front() == '+' ? after.substr(1) : after;
        auto v = digits_of(digits, hex ? 16 : 2);
        if (!v || *v > 0xFFFF) return std::nullopt;
        const bool word = hex ? after.size() >= 3 : *v >= 256;
        return AsmNumber{static_cast<uint32_t>(*v), word ? NumberClass::Word : NumberClass::Byte};
    }
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    auto v = digits_of(digits, 10);
    if (!v) return std::nullopt;
    return AsmNumber{static_cast<uint32_t>(*v), *v > 255 ? NumberClass::Word : NumberClass::Byte};
}

std::vector<uint8_t> assemble_inline(std::string_view text, uint16_t base) {
    std::vector<AsmProblem> ignored;
    return assemble_inline(text, base, ignored);
}

std::vector<uint8_t> assemble_inline(std::string_view text, uint16_t base, std::vector<AsmProblem>& problems) {
    std::vector<AsmEntry> entries;
    unsigned line_no = 0;
    std::map<std::string, uint16_t> labels;
    uint16_t offset = 0;

    // Pass one: sizes, modes and labels.
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, std::min(line.find(';'), line.find("//")));
        line = trim(line);
        if (line.empty()) continue;
        if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view name = trim(line.substr(0, colon));
            if (is_label_name(name)) {
                labels[upper(name)] = static_cast<uint16_t>(base + offset);
                line = trim(line.substr(colon + 1));
                if (line.empty()) continue;
            }
        }
        size_t split = 0;
        while (split < line.size() && !is_space(line[split])) ++split;
        const std::string mnemonic = upper(line.substr(0, split));
        const std::string_view operand = trim(line.substr(split));
        if (std::isdigit(static_cast<unsigned char>(mnemonic.front())) || mnemonic.front() == '$' ||
            mnemonic.front() == '%') {
            std::string joined = mnemonic + " " + std::string(operand);
            std::string token;
            auto flush = [&]() {
                if (auto n = parse_asm_number(token)) {
                    AsmEntry d;
                    d.has_value = true;
                    d.value = static_cast<uint16_t>(n->value & 0xFF);
                    d.offset = offset++;
                    entries.push_back(d);
                }
                token.clear();
            };
            for (char ch : joined) {
                if (is_space(ch) || ch == ',') {
                    flush();
                } else {
                    token += ch;
                }
            }
            flush();
            continue;
        }
        AsmEntry e = read_instruction(mnemonic, operand);
        e.offset = offset;
        e.line = line_no;
        e.operand_text = std::string(operand);
        offset = static_cast<uint16_t>(offset + addr_mode_size(e.mode));
        entries.push_back(std::move(e));
    }

    // Pass two: resolve and encode.
    std::vector<uint8_t> out;
    for (AsmEntry& e : entries) {
        const auto a = static_cast<uint16_t>(base + e.offset);
        if (e.mnemonic.empty()) {
            out.push_back(static_cast<uint8_t>(e.value));
            continue;
        }
        uint16_t operand = 0;
        if (!e.symbol) {
            operand = e.mode == AddrMode::Relative ? static_cast<uint16_t>((e.value - a - 2) & 0xFF) : e.value;
            if (e.mode == AddrMode::Relative) check_branch_distance(e, a, e.value, problems);
        } else {
            std::string_view sym = *e.symbol;
            const bool high = !sym.empty() && sym.front() == '>';
            while (!sym.empty() && (sym.front() == '<' || sym.front() == '>')) sym.remove_prefix(1);
            sym = trim(sym);
            uint16_t addr = 0;
            bool known = true;
            if (sym == "*") {
                addr = a;
            } else if (auto it = labels.find(std::string(sym)); it != labels.end()) {
                addr = it->second;
            } else {
                known = false;
                problems.push_back({e.line, "undefined label: " + e.operand_text});
            }
            if (e.mode == AddrMode::Immediate) {
                operand = high ? addr >> 8 : addr & 0xFF;
            } else if (is_branch_mnemonic(e.mnemonic)) {
                e.mode = AddrMode::Relative;
                operand = static_cast<uint16_t>((addr - a - 2) & 0xFF);
                if (known) check_branch_distance(e, a, addr, problems);
            } else {
                operand = addr;
            }
        }
        if (e.wide_immediate) {
            problems.push_back({e.line, "immediate value does not fit in a byte: " + e.operand_text});
        }
        const auto opcode = opcode_for(e.mnemonic, e.mode);
        if (!opcode) {
            problems.push_back({e.line, is_known_mnemonic(e.mnemonic)
                                            ? e.mnemonic + " cannot take the operand " + e.operand_text
                                            : "unknown instruction: " + e.mnemonic});
        }
        out.push_back(opcode.value_or(0xEA));
        const size_t size = operand_size(e.mode);
        if (size >= 1) out.push_back(static_cast<uint8_t>(operand & 0xFF));
        if (size == 2) out.push_back(static_cast<uint8_t>(operand >> 8));
    }
    return out;
}

}  // namespace quendel
