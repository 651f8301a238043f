// Files on the fake disk: SAVE and LOAD, OPEN/CHKOUT/CHKIN channels, the drive's replace rule and
// its command channel, and the KERNAL error codes.
#include <gtest/gtest.h>

#include "case_names.hpp"

#include "sim_fixture.h"

namespace c64sim::testing {
namespace {

// SETNAM for a label holding a name of `len` bytes.
std::string setnam(const std::string& label, int len) {
  return " lda #" + std::to_string(len) + "\n ldx #<" + label + "\n ldy #>" + label + "\n jsr $ffbd\n";
}
std::string setlfs(int lfn, int device, int secondary) {
  return " lda #" + std::to_string(lfn) + "\n ldx #" + std::to_string(device) + "\n ldy #" +
         std::to_string(secondary) + "\n jsr $ffba\n";
}
// After a KERNAL call: carry to $C0F0, A to $C0F1.
const char* const kResult = " php\n sta $c0f1\n pla\n and #1\n sta $c0f0\n";

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Files, SaveThenLoadBothWays) {
  auto m =
      machine_for("* = $c000\n" + setnam("name", 4) + setlfs(1, 8, 0) +
                  " lda #$00\n sta $fb\n lda #$c1\n sta $fc\n lda #$fb\n ldx #$05\n ldy #$c1\n jsr $ffd8\n" +
                  kResult + setnam("name", 4) + setlfs(1, 8, 0) +
                  " lda #0\n ldx #$00\n ldy #$c2\n jsr $ffd5\n stx $c0f2\n sty $c0f3\n rts\n"
                  "name !text \"DATA\"\n");
  m->poke(0xC100, {1, 2, 3, 4, 5});
  ASSERT_EQ(m->run(10000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC0F0), 0);
  EXPECT_EQ(m->disk_get("DATA"), (std::vector<uint8_t>{0x00, 0xC1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(m->peek(0xC200, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));  // secondary 0: to X/Y
  EXPECT_EQ(m->peek16(0xC0F2), 0xC205);                                  // end address + 1
}

TEST(Files, LoadToTheFilesOwnAddressAndWildcards) {
  auto m = machine_for("* = $c000\n" + setnam("name", 3) + setlfs(1, 8, 1) + " lda #0\n jsr $ffd5\n" +
                       kResult + " rts\nname !text \"PI*\"\n");
  m->disk_put("PICTURE", {0x00, 0x30, 9, 8, 7});
  ASSERT_EQ(m->run(10000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC0F0), 0);
  EXPECT_EQ(m->peek(0x3000, 3), (std::vector<uint8_t>{9, 8, 7}));
}

// Error cases of LOAD: carry set and the KERNAL error code in A.
struct LoadError {
  const char* name;
  int device;
  uint8_t code;
};
class LoadErrors : public ::testing::TestWithParam<LoadError> {};

TEST_P(LoadErrors, ReportCarryAndCode) {
  const LoadError& e = GetParam();
  std::string name = e.name;
  auto m = run_program("* = $c000\n" + setnam("name", int(name.size())) + setlfs(1, e.device, 1) +
                       " lda #0\n jsr $ffd5\n" + kResult + " rts\nname !text \"" + name + "\"\n !byte 0\n");
  EXPECT_EQ(m->peek(0xC0F0), 1) << e.name;
  EXPECT_EQ(m->peek(0xC0F1), e.code) << e.name;
}

INSTANTIATE_TEST_SUITE_P(Files, LoadErrors,
                         ::testing::Values(LoadError{"MISSING", 8, 4}, LoadError{"", 8, 8},
                                           LoadError{"X", 4, 5}, LoadError{"X", 3, 9}),
    case_names::By<&LoadError::name>());

TEST(Files, MissingFileSetsTheDriveStatus) {
  auto m = run_program("* = $c000\n" + setnam("name", 4) + setlfs(1, 8, 1) +
                       " lda #0\n jsr $ffd5\n rts\n"
                       "name !text \"NONE\"\n");
  EXPECT_EQ(m->drive_status(), "62,FILE NOT FOUND,00,00");
}

TEST(Files, WriteChannelThenReadItBack) {
  // OPEN 2,8,2,"LOG,S,W": PRINT#2,"OK": CLOSE 2, then OPEN 3,8,3,"LOG" and read to the end.
  auto m = run_program("* = $c000\n" + setnam("wname", 7) + setlfs(2, 8, 2) +
                       " jsr $ffc0\n ldx #2\n jsr $ffc9\n"
                       " lda #'O'\n jsr $ffd2\n lda #'K'\n jsr $ffd2\n jsr $ffcc\n lda #2\n jsr $ffc3\n" +
                       setnam("rname", 3) + setlfs(3, 8, 3) +
                       " jsr $ffc0\n ldx #3\n jsr $ffc6\n ldy #0\n"
                       "read jsr $ffcf\n sta $c100,y\n iny\n jsr $ffb7\n and #$40\n beq read\n sty $c0ff\n"
                       " jsr $ffcc\n lda #3\n jsr $ffc3\n rts\n"
                       "wname !text \"LOG,S,W\"\nrname !text \"LOG\"\n");
  EXPECT_EQ(m->disk_get("LOG"), bytes("OK"));
  EXPECT_EQ(m->peek(0xC0FF), 2);
  EXPECT_EQ(m->peek(0xC100, 2), bytes("OK"));
  EXPECT_EQ(m->output_text(), "");  // nothing went to the screen
}

TEST(Files, SaveReplacesOnlyWithTheAtPrefix) {
  auto save = [](const std::string& name) {
    return setnam("n" + std::to_string(name.size()), int(name.size())) + setlfs(1, 8, 0) +
           " lda #$fb\n ldx #$02\n ldy #$c1\n jsr $ffd8\n";
  };
  auto m = machine_for("* = $c000\n lda #$00\n sta $fb\n lda #$c1\n sta $fc\n" + save("F") + " inc $c100\n" +
                       save("F") + " inc $c100\n" + save("@0:F") +
                       " rts\n"
                       "n1 !text \"F\"\nn4 !text \"@0:F\"\n");
  m->poke(0xC100, {10, 20});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->disk_get("F"), (std::vector<uint8_t>{0x00, 0xC1, 12, 20}));
  EXPECT_EQ(m->disk().size(), 1u);
}

TEST(Files, SecondSaveWithoutAtKeepsTheOldFile) {
  auto m =
      machine_for("* = $c000\n" + setnam("n", 1) + setlfs(1, 8, 0) +
                  " lda #$00\n sta $fb\n lda #$c1\n sta $fc\n lda #$fb\n ldx #$01\n ldy #$c1\n jsr $ffd8\n" +
                  kResult + " rts\nn !text \"F\"\n");
  m->disk_put("F", {1, 2, 3});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC0F0), 0);  // the KERNAL reports no error; the drive does
  EXPECT_EQ(m->disk_get("F"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(m->drive_status(), "63,FILE EXISTS,00,00");
}

TEST(Files, CommandChannelScratchesAndReportsStatus) {
  auto m =
      machine_for("* = $c000\n" + setnam("cmd", 6) + setlfs(15, 8, 15) +
                  " jsr $ffc0\n ldx #15\n jsr $ffc6\n"
                  " ldy #0\nread jsr $ffcf\n sta $c100,y\n iny\n cmp #13\n bne read\n jsr $ffcc\n lda #15\n"
                  " jsr $ffc3\n rts\ncmd !text \"S:OLD*\"\n");
  m->disk_put("OLD1", {0, 0});
  m->disk_put("OLD2", {0, 0});
  m->disk_put("NEW", {0, 0});
  ASSERT_EQ(m->run(100000).reason, StopReason::Rts);
  EXPECT_EQ(m->peek(0xC100, 26), bytes("01, FILES SCRATCHED,02,00\r"));
  EXPECT_EQ(m->disk().size(), 1u);
  EXPECT_TRUE(m->disk_get("NEW"));
}

TEST(Files, ChannelErrors) {
  // CHKOUT on a file that is not open (3), OPEN of an open file (2), CHKIN on a write file (6).
  auto m = run_program("* = $c000\n ldx #7\n jsr $ffc9\n sta $c100\n" + setnam("w", 3) + setlfs(4, 8, 4) +
                       " jsr $ffc0\n jsr $ffc0\n sta $c101\n ldx #4\n jsr $ffc6\n sta $c102\n rts\n"
                       "w !text \"W,W\"\n");
  EXPECT_EQ(m->peek(0xC100, 3), (std::vector<uint8_t>{3, 2, 6}));
}

}  // namespace
}  // namespace c64sim::testing
