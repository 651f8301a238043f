// Readable names for the cases of parameterised tests. Without a name, ctest lists each case under
// a dump of its bytes ("Lexer/LexerCases.Tokens/32-byte object <62-3D 07-99 ...>"), which says
// nothing about the case that failed.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace case_names {

// The case's number, then its text with every run of characters that a test name cannot hold
// written as one '_', cut to 40 characters: case 3 of "lda $10ff,x" is "3_lda_10ff_x". The number
// keeps two cases of the same text apart.
inline std::string case_name(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index) + "_";
  for (const unsigned char c : text) {
    if (name.size() >= 40) break;
    if (std::isalnum(c)) name += static_cast<char>(c);
    else if (name.back() != '_') name += '_';
  }
  return name;
}

// Names each case of INSTANTIATE_TEST_SUITE_P by one of its text fields:
//   INSTANTIATE_TEST_SUITE_P(Cpu, Cycles, ::testing::Values(...), case_names::By<&CycleCase::code>());
template <auto Field>
struct By {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name(info.index, info.param.*Field);
  }
};

}  // namespace case_names
