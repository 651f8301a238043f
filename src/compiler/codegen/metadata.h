// What code generation hands to the listing writer, the symbol writers and the compile command:
// the finished image with its symbols, statement annotations, routine labels and data ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendel {

// One statement's code range [start, end) in the image and its 1-based source line.
struct Annotation {
    std::string text;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t line = 0;
};

// A runtime routine's label and the image offset of its first byte.
struct HelperLabel {
    std::string name;
    uint32_t offset = 0;
};

// Bytes [start, end) of the image that are data, not instructions.
struct DataSegment {
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;
};

// type_name is one of "int", "string", "float", "word", "array", "word_array".
struct VarSymbol {
    std::string name;
    std::string type_name;
    uint8_t zp = 0;
};

struct CodeSymbol {
    std::string name;
    uint16_t addr = 0;
};

struct ArraySymbol {
    std::string name;
    uint16_t addr = 0;
    uint16_t size = 0;
};

struct CodegenMetadata {
    std::vector<VarSymbol> variables;      // by zp, ascending
    std::vector<CodeSymbol> subs;          // every sub and fn, by addr
    std::vector<CodeSymbol> labels;        // by addr
    std::vector<ArraySymbol> arrays;       // by addr
    std::vector<uint8_t> code;             // the finished image
    std::vector<Annotation> annotations;   // in recorded order
    std::vector<HelperLabel> helper_labels;  // in emission order
    std::vector<DataSegment> data_segments;  // in recorded order
    uint32_t code_size = 0;
    std::optional<uint16_t> sin_table_addr;
    std::optional<uint8_t> plot_zp;
    std::optional<uint8_t> line_zp;
    std::optional<uint8_t> rect_zp;
    std::optional<uint8_t> data_ptr_zp;
    uint16_t origin = 0;
};

}  // namespace quendel
