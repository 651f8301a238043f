#include "compiler/symbols.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "compiler/codegen/hex_text.h"

namespace quendel {

namespace {

std::string hex4_lower(std::uint32_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(value & 0xFFFF));
    return buf;
}

// A text that goes into the XML: one line, and valid UTF-8 (a file name from the file system
// may hold any bytes; each byte of a broken sequence becomes U+FFFD).
std::string xml_text(std::string_view text) {
    const std::string line = one_line(text);
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool valid = len > 0 && i + len <= line.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(line[i + k]) & 0xC0) == 0x80;
        if (valid && len >= 3) {
            const auto second = static_cast<unsigned char>(line[i + 1]);
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F) &&
                    !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
        }
        if (valid) {
            out.append(line, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return xml_escape(out);
}

}  // namespace

ExportLabelMap build_label_map(const CodegenMetadata& metadata) {
    ExportLabelMap map;
    map["program_start"] = metadata.origin;
    map["program_end"] = static_cast<std::uint16_t>(metadata.origin + metadata.code_size);
    for (const VarSymbol& v : metadata.variables) map[v.name] = v.zp;
    for (const ArraySymbol& a : metadata.arrays) map[a.name] = a.addr;
    for (const CodeSymbol& s : metadata.subs) map[s.name] = s.addr;
    for (const CodeSymbol& l : metadata.labels) map[l.name] = l.addr;
    return map;
}

std::string write_symbol_labels(const CodegenMetadata& metadata) {
    std::string out;
    for (const auto& [name, addr] : build_label_map(metadata))
        out += ".label " + one_line(name) + " = $" + hex4_lower(addr) + "\n";
    return out;
}

std::string write_vice_labels(const CodegenMetadata& metadata) {
    std::string out;
    for (const auto& [name, addr] : build_label_map(metadata))
        out += "al C:" + hex4_lower(addr) + " ." + one_line(name) + "\n";
    return out;
}

std::string write_debugger_xml(const CodegenMetadata& metadata, std::string_view source_name) {
    const std::uint32_t origin = metadata.origin;
    // The inclusive last address of a range that ends (exclusive) at `end`; an empty range at
    // offset 0 gives the origin.
    const auto last = [origin](std::uint32_t end) { return hex4_lower(end == 0 ? origin : origin + end - 1); };

    std::string out;
    out += "<C64debugger version=\"1.0\">\n";
    out += "  <Sources values=\"INDEX,FILE\">\n";
    out += "    0," + xml_text(source_name) + "\n";
    out += "  </Sources>\n";
    out += "  <Segment name=\"Quendel\" values=\"START,END,FILE_IDX,LINE1,COL1,LINE2,COL2\">\n";
    if (metadata.annotations.empty()) {
        out += "    " + hex4_lower(origin) + "," + last(metadata.code_size) + ",0,1,1,1,1\n";
    } else {
        std::vector<Annotation> blocks = metadata.annotations;
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Annotation& a, const Annotation& b) { return a.start < b.start; });
        for (const Annotation& a : blocks) {
            const std::string line = std::to_string(a.line);
            out += "    " + hex4_lower(origin + a.start) + "," + last(a.end) + ",0," + line + ",1," + line + ",1\n";
        }
    }
    out += "  </Segment>\n";
    out += "  <Labels values=\"SEGMENT,ADDRESS,NAME\">\n";
    for (const auto& [name, addr] : build_label_map(metadata))
        out += "    Quendel," + hex4_lower(addr) + "," + xml_text(name) + "\n";
    out += "  </Labels>\n";
    out += "  <Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\n";
    out += "  </Breakpoints>\n";
    out += "  <Watches values=\"SEGMENT,ADDRESS,SIZE,FORMAT\">\n";
    out += "  </Watches>\n";
    out += "</C64debugger>\n";
    return out;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace quendel
