#include "compiler/asm_listing/listing.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "compiler/codegen/hex_text.h"
#include "compiler/codegen/opcodes.h"

namespace quendel {
namespace {

std::string pad(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// One step of the walk over the image.
struct Item {
    enum class Kind { Instruction, Byte, Truncated, Segment, SegmentTail };
    Kind kind;
    uint32_t start;
    uint32_t end;
    const DataSegment* segment = nullptr;
    std::optional<DecodedOpcode> op;
};

// Walks the image from its first byte: data segments are stepped over whole, everything else
// is decoded as instructions. A segment entered past its first byte (its start lay inside an
// instruction) keeps its remaining bytes as data.
std::vector<Item> walk(const CodegenMetadata& m) {
    std::vector<Item> items;
    const auto n = static_cast<uint32_t>(m.code.size());
    uint32_t c = 0;
    while (c < n) {
        const DataSegment* seg = nullptr;
        for (const DataSegment& s : m.data_segments) {
            if (s.start <= c && c < s.end) {
                seg = &s;
                break;
            }
        }
        if (seg) {
            uint32_t end = std::min<uint32_t>(seg->end, n);
            items.push_back({seg->start == c ? Item::Kind::Segment : Item::Kind::SegmentTail, c, end,
                             seg, std::nullopt});
            c = end;
            continue;
        }
        auto op = decode_opcode(m.code[c]);
        if (!op) {
            items.push_back({Item::Kind::Byte, c, c + 1, nullptr, std::nullopt});
            c += 1;
        } else if (c + op->mode.size > n) {
            items.push_back({Item::Kind::Truncated, c, c + 1, nullptr, std::nullopt});
            c += 1;
        } else {
            items.push_back({Item::Kind::Instruction, c, c + op->mode.size, nullptr, op});
            c += op->mode.size;
        }
    }
    return items;
}

uint16_t operand_word(const CodegenMetadata& m, const Item& item) {
    return static_cast<uint16_t>(m.code[item.start + 1] | (m.code[item.start + 2] << 8));
}

uint16_t branch_target(const CodegenMetadata& m, const Item& item) {
    auto offset = static_cast<int8_t>(m.code[item.start + 1]);
    return static_cast<uint16_t>(m.origin + item.start + 2 + offset);
}

// Names an assembler reads as an instruction rather than a symbol.
bool is_reserved_name(const std::string& name) {
    std::string up;
    for (char ch : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return std::find(MNEMONICS.begin(), MNEMONICS.end(), up) != MNEMONICS.end();
}

// Gives every symbol one name of its own: a name already taken (or reserved) gets the symbol's
// address as a suffix (and a counter, should that be taken too); an empty name becomes prefix +
// address.
class NameRegistry {
public:
    std::string claim(const std::string& name, const std::string& prefix, const std::string& addr_hex) {
        std::string base = name.empty() ? prefix + addr_hex : name;
        std::string candidate = base;
        if (used_.count(candidate) || is_reserved_name(candidate)) candidate = base + "_" + addr_hex;
        for (int i = 2; used_.count(candidate); ++i) candidate = base + "_" + addr_hex + "_" + std::to_string(i);
        used_.insert(candidate);
        return candidate;
    }

private:
    std::set<std::string> used_;
};

class ListingWriter {
public:
    explicit ListingWriter(const CodegenMetadata& m) : m_(m), items_(walk(m)) {}

    std::string write(const std::optional<std::string>& source_path) {
        header(source_path);
        build_label_map();
        for (const Annotation& a : m_.annotations) annotations_[a.start].push_back(&a);
        for (const Item& item : items_) body_item(item);
        // A label just past the last byte (a label closing the program) is still defined.
        auto end_label = labels_.find(address_of(static_cast<uint32_t>(m_.code.size())));
        if (!m_.code.empty() && end_label != labels_.end()) out_ += end_label->second + ":\n";
        return std::move(out_);
    }

private:
    const CodegenMetadata& m_;
    std::vector<Item> items_;
    std::string out_;
    NameRegistry names_;
    std::map<uint8_t, std::string> var_names_;
    std::map<uint16_t, std::string> labels_;  // only labels that are printed
    std::map<uint32_t, std::vector<const Annotation*>> annotations_;

    uint16_t address_of(uint32_t offset) const { return static_cast<uint16_t>(m_.origin + offset); }

    bool label_inside_image(uint16_t addr) const {
        return static_cast<uint16_t>(addr - m_.origin) < m_.code.size();
    }

    void header(const std::optional<std::string>& source_path) {
        out_ += "; Generated by Quendel\n";
        if (source_path) out_ += "; Source: " + one_line(*source_path) + "\n";
        out_ += "; Reassemblable KickAssembler source generated from codegen metadata.\n\n";
        for (const VarSymbol& v : m_.variables) {
            std::string name = names_.claim(sanitize_label(v.name), "var_", hex2(v.zp));
            var_names_[v.zp] = name;
            out_ += ".label " + pad(name, 17) + " = $" + hex2(v.zp) + " ; " + one_line(v.type_name) + "\n";
        }
        for (const ArraySymbol& a : m_.arrays) {
            std::string name = names_.claim(sanitize_label(a.name), "array_", hex4(a.addr));
            out_ += ".label " + pad(name, 17) + " = $" + hex4(a.addr) + " ; " + std::to_string(a.size) +
                    " bytes\n";
        }
        if (!m_.variables.empty() || !m_.arrays.empty()) out_ += "\n";
        out_ += "* = $" + hex4(m_.origin) + "\n\n";
    }

    // Address -> label text, later sources replacing earlier ones at the same address; jump
    // targets without a name get loc_ labels. Only labels that land on the start of a printed
    // line are kept, so every label an operand names is also defined.
    void build_label_map() {
        std::map<uint16_t, std::string> raw;
        raw[m_.origin] = "qd_start";
        for (const CodeSymbol& s : m_.subs) raw[s.addr] = sanitize_label(s.name);
        for (const CodeSymbol& s : m_.labels) raw[s.addr] = sanitize_label(s.name);
        for (const HelperLabel& h : m_.helper_labels) raw[address_of(h.offset)] = sanitize_label(h.name);
        for (const DataSegment& s : m_.data_segments) raw[address_of(s.start)] = sanitize_label(s.name);
        for (const Item& item : items_) {
            if (item.kind != Item::Kind::Instruction) continue;
            std::optional<uint16_t> target;
            if (item.op->mode.mode == AddrMode::Relative) {
                target = branch_target(m_, item);
            } else if (item.op->mode.mode == AddrMode::Absolute &&
                       (item.op->mnemonic == "JMP" || item.op->mnemonic == "JSR")) {
                target = operand_word(m_, item);
            }
            if (target && label_inside_image(*target) && !raw.count(*target)) {
                raw[*target] = "loc_" + hex4(*target);
            }
        }
        std::set<uint32_t> starts;
        for (const Item& item : items_) starts.insert(item.start);
        for (const auto& [addr, name] : raw) {
            auto offset = static_cast<uint16_t>(addr - m_.origin);
            bool printed = offset < m_.code.size() ? starts.count(offset) > 0 : offset == m_.code.size();
            if (printed) labels_[addr] = names_.claim(name, "loc_", hex4(addr));
        }
    }

    std::string label_at(uint16_t addr) const {
        auto it = labels_.find(addr);
        return it != labels_.end() ? it->second : "$" + hex4(addr);
    }

    std::string zp_name(uint8_t zp) const {
        auto it = var_names_.find(zp);
        return it != var_names_.end() ? it->second : "$" + hex2(zp);
    }

    void body_item(const Item& item) {
        auto label = labels_.find(address_of(item.start));
        if (label != labels_.end()) out_ += label->second + ":\n";
        auto notes = annotations_.find(item.start);
        if (notes != annotations_.end()) {
            for (auto it = notes->second.rbegin(); it != notes->second.rend(); ++it) {
                out_ += "    ; QD: " + one_line((*it)->text) + "\n";
            }
        }
        switch (item.kind) {
        case Item::Kind::Segment:
            out_ += "    ; data: " + one_line(item.segment->name) + " (" + std::to_string(item.end - item.start) +
                    " bytes)\n";
            data_rows(item.start, item.end, true);
            break;
        case Item::Kind::SegmentTail:
            data_rows(item.start, item.end, false);
            break;
        case Item::Kind::Byte:
        case Item::Kind::Truncated:
            out_ += "    .byte $" + hex2(m_.code[item.start]) + std::string(14, ' ') + "; $" +
                    hex4(address_of(item.start)) + (item.kind == Item::Kind::Truncated ? " truncated" : "") + "\n";
            break;
        case Item::Kind::Instruction:
            instruction(item);
            break;
        }
    }

    void data_rows(uint32_t start, uint32_t end, bool allow_fill) {
        uint32_t length = end - start;
        bool all_zero = std::all_of(m_.code.begin() + start, m_.code.begin() + end, [](uint8_t b) { return b == 0; });
        if (allow_fill && length >= 17 && all_zero) {
            out_ += "    .fill " + std::to_string(length) + ", $00               ; $" + hex4(address_of(start)) +
                    "-$" + hex4(address_of(end - 1)) + "\n";
            return;
        }
        for (uint32_t row = start; row < end; row += 16) {
            std::string items;
            for (uint32_t i = row; i < std::min(end, row + 16); ++i) {
                if (i > row) items += ", ";
                items += "$" + hex2(m_.code[i]);
            }
            out_ += "    .byte " + pad(items, 79) + " ; $" + hex4(address_of(row)) + "\n";
        }
    }

    void instruction(const Item& item) {
        const AddrMode mode = item.op->mode.mode;
        const uint8_t b1 = item.end - item.start > 1 ? m_.code[item.start + 1] : 0;
        std::string mnemonic = lower(item.op->mnemonic);
        std::string operand;
        auto absolute = [&](const char* suffix) {
            uint16_t word = operand_word(m_, item);
            if (word < 0x100) mnemonic += ".abs";  // keeps the three-byte form on reassembly
            return label_at(word) + suffix;
        };
        switch (mode) {
        case AddrMode::Implied:
        case AddrMode::Accumulator: break;
        case AddrMode::Immediate: operand = "#$" + hex2(b1); break;
        case AddrMode::ZeroPage: operand = zp_name(b1); break;
        case AddrMode::ZeroPageX: operand = zp_name(b1) + ",x"; break;
        case AddrMode::ZeroPageY: operand = zp_name(b1) + ",y"; break;
        case AddrMode::IndexedIndirect: operand = "(" + zp_name(b1) + ",x)"; break;
        case AddrMode::IndirectIndexed: operand = "(" + zp_name(b1) + "),y"; break;
        case AddrMode::Absolute: operand = absolute(""); break;
        case AddrMode::AbsoluteX: operand = absolute(",x"); break;
        case AddrMode::AbsoluteY: operand = absolute(",y"); break;
        case AddrMode::Indirect: operand = "(" + label_at(operand_word(m_, item)) + ")"; break;
        case AddrMode::Relative: operand = label_at(branch_target(m_, item)); break;
        }
        std::string bytes;
        for (const std::string& b : format_hex_bytes({m_.code.data() + item.start, item.end - item.start})) {
            if (!bytes.empty()) bytes += " ";
            bytes += b;
        }
        out_ += "    " + pad(mnemonic, 4) + " " + pad(operand, 22) + " ; $" + hex4(address_of(item.start)) + ": " +
                bytes + "\n";
    }
};

}  // namespace

std::string sanitize_label(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        auto u = static_cast<unsigned char>(name[i]);
        if (std::isalnum(u) && u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += '_';
            // One multi-byte UTF-8 character is one character.
            if (u >= 0xC0) {
                while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
            }
        }
    }
    if (!out.empty() && std::isdigit(static_cast<unsigned char>(out[0]))) out.insert(out.begin(), '_');
    return out;
}

std::vector<std::string> format_hex_bytes(std::span<const uint8_t> bytes) {
    std::vector<std::string> out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes) out.push_back(hex2(b));
    return out;
}

std::string write_listing(const CodegenMetadata& metadata, const std::optional<std::string>& source_path) {
    return ListingWriter(metadata).write(source_path);
}

}  // namespace quendel
