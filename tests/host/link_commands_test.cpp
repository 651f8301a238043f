// open_external, open_manual and open_quendel_manual: what is refused before any handler is asked.
// Opening with a stand-in default handler is tested through bl-cmd (tests/tools/manuals.test.mjs).
#include "host_test_support.hpp"
#include "quendel_manual.hpp"

namespace bl::test {
namespace {

TEST_F(HostTest, OnlyWebAndMailAddressesAreOpened) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "c64-brightloom://x",
                          "", "smb://server/share", "https://example.org/\nfile:///x", "https ://example.org"}) {
    const Reply r = call("open_external", {{"url", url}});
    EXPECT_FALSE(r.ok) << url;
    EXPECT_EQ(r.text.rfind("refused to open \"", 0), 0u) << r.text;
    EXPECT_EQ(r.text.find('\n'), std::string::npos) << r.text;
  }
  EXPECT_FALSE(call("open_external", {{"url", 7}}).ok);
}

TEST_F(HostTest, AMissingManualFailsTheCallWithTheSystemsText) {
  const Reply r = call("open_manual");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "No such file or directory (os error 2)");
}

TEST_F(HostTest, TheBuiltInQuendelManualIsAPdf) {
  const std::string_view pdf = quendel_manual_pdf();
  EXPECT_GT(pdf.size(), 10000u);
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_NE(pdf.substr(pdf.size() - 16).find("%%EOF"), std::string_view::npos);
}

TEST_F(HostTest, AQuendelManualFolderThatCannotBeMadeFailsTheCallAndWritesNothing) {
  write_bytes(app.folders.data, "a file where the folder belongs");
  const Reply r = call("open_quendel_manual");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Not a directory (os error 20)");
  EXPECT_EQ(read_bytes(app.folders.data), "a file where the folder belongs");
}

TEST_F(HostTest, AFolderInPlaceOfTheQuendelManualCopyFailsTheCall) {
  std::filesystem::create_directories(app.folders.data / "Quendel-MANUAL.pdf" / "inside");
  const Reply r = call("open_quendel_manual");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.text.find("(os error "), std::string::npos) << r.text;
  EXPECT_TRUE(std::filesystem::is_directory(app.folders.data / "Quendel-MANUAL.pdf" / "inside"));
}

}  // namespace
}  // namespace bl::test
