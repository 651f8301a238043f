#include "compiler/codegen/codegen.h"

#include "compiler/codegen/hex_text.h"

namespace quendel {

CodeGen::CodeGen(uint16_t origin_address) : origin(origin_address) {}

void CodeGen::patch_u16(uint32_t pos, uint16_t v) {
    if (pos + 1 >= code.size()) {
        diagnostics.push_back("internal error: patch position " + std::to_string(pos) + " beyond the end of the code (" +
                              std::to_string(code.size()) + " bytes)");
        return;
    }
    code[pos] = static_cast<uint8_t>(v & 0xFF);
    code[pos + 1] = static_cast<uint8_t>(v >> 8);
}

void CodeGen::add_call_site(std::vector<uint32_t>& list) {
    emit_byte(0x20);
    list.push_back(code_pos());
    emit_u16(0);
}

void CodeGen::add_segment(uint32_t start, const std::string& name) {
    if (start < code.size()) data_segments.push_back(DataSegment{name, start, code_pos()});
}

void CodeGen::add_helper_label(const std::string& name) { helper_labels.push_back(HelperLabel{name, code_pos()}); }

std::string CodeGen::at_line(LineNo line, const std::string& message) {
    return line ? "line " + std::to_string(line) + ": " + message : message;
}

void CodeGen::error(const std::string& message) { diagnostics.push_back(at_line(current_line, message)); }

uint8_t CodeGen::alloc_zp(uint8_t n) {
    uint8_t addr = zp_next;
    if (static_cast<unsigned>(zp_next) + n > kTempZpStart && !zp_exhausted_) {
        zp_exhausted_ = true;
        error("out of zero page: the program needs more than the " + std::to_string(kTempZpStart - 2) +
              " bytes from $02 to $" + hex2(kTempZpStart - 1) + " for its variables and work areas");
    }
    zp_next = static_cast<uint8_t>(zp_next + n);
    return addr;
}

uint8_t CodeGen::take_temp(uint8_t n) {
    uint8_t addr = temp_zp;
    if (static_cast<unsigned>(temp_zp) + n > kTempZpEnd && !temp_exhausted_) {
        temp_exhausted_ = true;
        error("statement too complex: its temporary values need more than the " +
              std::to_string(kTempZpEnd - kTempZpStart) + " scratch bytes $" + hex2(kTempZpStart) + "-$" +
              hex2(kTempZpEnd - 1) + " of zero page; split it into shorter statements");
    }
    temp_zp = static_cast<uint8_t>(temp_zp + n);
    return addr;
}

void CodeGen::emit_add_page() {
    if (bitmap_page_zp) {
        emit_bytes({0x65, *bitmap_page_zp});
    } else {
        emit_bytes({0x69, 0x20});
    }
}

void CodeGen::emit_newline() { emit_bytes({0xA9, 0x0D, 0x20, 0xD2, 0xFF}); }

}  // namespace quendel
