// open_external and open_manual: what is refused before any handler is asked.
#include "host_test_support.hpp"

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

}  // namespace
}  // namespace bl::test
