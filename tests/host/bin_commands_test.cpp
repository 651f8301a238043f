// save_bin: the dialog, the suggested name and the write.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, SaveBinWritesTheBytesWhereTheUserChooses) {
  const auto target = dir.path() / "charset.bin";
  write_bytes(target, "older and longer");
  dialogs.append(json::array({target.string(), nullptr, nullptr}));
  EXPECT_EQ(answer("save_bin", {{"payload", {{"bytes", {0, 255, 66}}, {"fileName", "charset.bin"}}}}),
            json({{"ok", true}, {"filePath", target.string()}}));
  EXPECT_EQ(read_bytes(target), std::string("\x00\xFF\x42", 3));
  const json first = dialogs.requests()[0];
  EXPECT_EQ(first["suggestedName"], "charset.bin");
  EXPECT_EQ(first["filters"][0], json({{"name", "Binary"}, {"extensions", {"bin"}}}));

  EXPECT_EQ(answer("save_bin", {{"payload", {{"bytes", {1}}, {"fileName", ""}}}}), json({{"canceled", true}}));
  EXPECT_EQ(answer("save_bin", {{"payload", {{"bytes", {1}}, {"fileName", "../../etc/x.bin"}}}}),
            json({{"canceled", true}}));
  EXPECT_EQ(dialogs.requests()[1]["suggestedName"], "");
  EXPECT_EQ(dialogs.requests()[2]["suggestedName"], "");
  EXPECT_FALSE(call("save_bin", {{"payload", {{"bytes", {300}}}}}).ok);
}

TEST_F(HostTest, SaveBinWriteFailureKeepsNothingHalfWritten) {
  dialogs.append(json::array({(dir.path() / "missing" / "map.bin").string()}));
  EXPECT_EQ(answer("save_bin", {{"payload", {{"bytes", {1, 2}}}}}),
            json({{"ok", false}, {"error", "No such file or directory (os error 2)"}}));
}

}  // namespace
}  // namespace bl::test
