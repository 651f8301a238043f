// Loading PRG files and finding the SYS address of the BASIC stub.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include <optional>
#include <stdexcept>

#include "c64sim.h"

namespace c64sim {
namespace {

// A PRG at $0801 holding one BASIC line: link, line number 10, the given tokens, end of line and
// program.
std::vector<uint8_t> basic_line(const std::string& tokens) {
  std::string bytes = std::string("\x01\x08\0\0\x0a\0", 6) + tokens + std::string(3, '\0');
  std::vector<uint8_t> prg(bytes.begin(), bytes.end());
  uint16_t next = uint16_t(0x0801 + prg.size() - 2 - 2);
  prg[2] = uint8_t(next & 0xFF);
  prg[3] = uint8_t(next >> 8);
  return prg;
}

struct SysCase {
  const char* tokens;
  std::optional<uint16_t> address;
};
class SysAddress : public ::testing::TestWithParam<SysCase> {};

TEST_P(SysAddress, IsReadFromTheFirstLine) {
  Machine m;
  EXPECT_EQ(m.load_prg(basic_line(GetParam().tokens)), 0x0801);
  EXPECT_EQ(m.sys_address(), GetParam().address) << GetParam().tokens;
}

INSTANTIATE_TEST_SUITE_P(Load, SysAddress,
                         ::testing::Values(SysCase{"\x9e"
                                                   "2061",
                                                   0x080D},
                                           SysCase{"\x9e 49152", 0xC000},
                                           SysCase{"\x99:\x9e(4096)", 0x1000},  // PRINT:SYS(4096)
                                           SysCase{"\x99", std::nullopt}, SysCase{"\x9e", std::nullopt},
                                           SysCase{"\x9e"
                                                   "70000",
                                                   std::nullopt}),
    case_names::By<&SysCase::tokens>());

TEST(Load, RejectsFilesThatDoNotFit) {
  Machine m;
  EXPECT_THROW(m.load_prg({0x01}), std::invalid_argument);
  EXPECT_THROW(m.load_prg({0xFF, 0xFF, 1, 2}), std::invalid_argument);
  EXPECT_EQ(m.load_prg({0xFE, 0xFF, 1, 2}), 0xFFFE);  // exactly to the end of memory
  EXPECT_EQ(m.ram(0xFFFF), 2);
}

}  // namespace
}  // namespace c64sim
