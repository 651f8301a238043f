// Compiling one program and picking out the code of one of its statements, a runtime routine or
// a data segment by the build's metadata.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../codegen_expr/run_program.h"

namespace quendel_test {

using Bytes = std::vector<uint8_t>;

inline quendel::CompileOutput compiled(std::string_view source) {
    auto out = quendel::compile(source, quendel::CompileOptions{});
    EXPECT_TRUE(out.errors.empty()) << (out.errors.empty() ? "" : out.errors.front()) << "\nin:\n" << source;
    return out;
}

// The bytes of the first statement recorded for the source line.
inline Bytes statement_code(const quendel::CompileOutput& out, uint32_t line) {
    for (const auto& a : out.metadata.annotations) {
        if (a.line == line) return Bytes(out.metadata.code.begin() + a.start, out.metadata.code.begin() + a.end);
    }
    ADD_FAILURE() << "no statement on line " << line;
    return {};
}

inline Bytes statement_code(std::string_view source, uint32_t line) { return statement_code(compiled(source), line); }

// The code offset of a runtime routine.
inline std::optional<uint32_t> routine_offset(const quendel::CompileOutput& out, std::string_view label) {
    for (const auto& h : out.metadata.helper_labels) {
        if (h.name == label) return h.offset;
    }
    return std::nullopt;
}

inline const quendel::DataSegment* segment(const quendel::CompileOutput& out, std::string_view name) {
    for (const auto& s : out.metadata.data_segments) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

inline uint8_t lo(unsigned v) { return static_cast<uint8_t>(v & 0xFF); }
inline uint8_t hi(unsigned v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

}  // namespace quendel_test
