// keep_open_tabs, keep_tab_content and read_kept_tabs: the unsaved tabs kept in the configuration
// folder, checked piece by piece when they are read back.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

class KeptTabs : public HostTest {
 protected:
  fs::path folder() const { return app.folders.config / "unsaved-tabs"; }
  fs::path piece(const std::string& id, const std::string& name) const { return folder() / ("tab-" + id + "." + name + ".piece"); }

  json keep(const std::string& id, const json& pieces, const json& content = {{"editorMode", "block"}}) {
    return answer("keep_tab_content", {{"snapshotId", id}, {"content", content}, {"pieces", pieces}});
  }
  json open_tabs(const json& tabs) { return answer("keep_open_tabs", {{"record", {{"active", 0}, {"tabs", tabs}}}}); }
  json read() { return answer("read_kept_tabs"); }

  // The names in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec))
      out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

const json kOk = {{"ok", true}};

TEST_F(KeptTabs, KeepsPiecesAndReadsThemBackWhole) {
  EXPECT_EQ(read(), json({{"ok", true}, {"record", nullptr}, {"tabs", json::object()}})) << "nothing kept yet";
  EXPECT_EQ(open_tabs({{{"snapshotId", "a-1"}, {"dirty", true}, {"name", "Untitled 1"}}}), kOk);
  EXPECT_EQ(keep("a-1", {{{"name", "p1"}, {"text", "{\"n\":1}"}}, {{"name", "p2"}, {"text", "{\"n\":2}"}}}), kOk);
  json back = read();
  EXPECT_EQ(back["record"]["tabs"][0]["name"], "Untitled 1");
  EXPECT_EQ(back["tabs"]["a-1"], json({{"content", {{"editorMode", "block"}}},
                                       {"pieces", {{{"name", "p1"}, {"text", "{\"n\":1}"}}, {{"name", "p2"}, {"text", "{\"n\":2}"}}}}}));

  // The first piece kept as it is, the second replaced: its file goes once the record is written.
  EXPECT_EQ(keep("a-1", {{{"name", "p1"}}, {{"name", "p3"}, {"text", "{\"n\":3}"}}}, {{"expertText", "x"}}), kOk);
  back = read();
  EXPECT_EQ(back["tabs"]["a-1"]["content"], json({{"expertText", "x"}}));
  EXPECT_EQ(back["tabs"]["a-1"]["pieces"][1]["text"], "{\"n\":3}");
  EXPECT_EQ(files(), (std::vector<std::string>{"open-tabs.json", "tab-a-1.json", "tab-a-1.p1.piece", "tab-a-1.p3.piece"}))
      << "no piece left over, no temporary file";

  // A piece named as kept that the record does not hold: refused, the last content stays whole.
  EXPECT_EQ(keep("a-1", {{{"name", "p9"}}})["ok"], false);
  // A piece that cannot be written (a folder stands in its place): refused, the last content stays whole.
  fs::create_directories(piece("a-1", "p4"));
  EXPECT_EQ(keep("a-1", {{{"name", "p1"}}, {{"name", "p4"}, {"text", "{}"}}})["ok"], false);
  EXPECT_EQ(read()["tabs"]["a-1"], back["tabs"]["a-1"]);
  fs::remove(piece("a-1", "p4"));

  // Saved (or closed): the tab's files go with it.
  EXPECT_EQ(open_tabs({{{"snapshotId", "a-1"}, {"dirty", false}}}), kOk);
  EXPECT_EQ(files(), std::vector<std::string>{"open-tabs.json"});
  EXPECT_EQ(read()["tabs"], json::object());
}

TEST_F(KeptTabs, NamesThatAreNotPlainAreRefusedAndNothingIsWritten) {
  const std::string bad[] = {"", "..", "../escape", "a/b", "a\\b", std::string("a\0b", 3), "a\nb", "a.b", "x y"};
  for (const std::string& name : bad) {
    EXPECT_EQ(keep(name, json::array())["ok"], false) << name;
    const json refused = keep("good", {{{"name", name}, {"text", "1"}}});
    EXPECT_EQ(refused["ok"], false) << name;
    EXPECT_TRUE(refused["error"].is_string());
  }
  EXPECT_EQ(answer("keep_open_tabs", {{"record", json::array()}})["ok"], false);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(KeptTabs, APieceMissingCutOrHoldingAnotherPiecesTextIsTold) {
  const json pieces = {{{"name", "p1"}, {"text", "{\"id\":\"one\"}"}}, {{"name", "p2"}, {"text", "{\"id\":\"two\"}"}},
                       {{"name", "p3"}, {"text", "{\"id\":\"three\"}"}}};
  // the damage, the problem told
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"missing", [&] { fs::remove(piece("t", "p2")); }, "piece 2 of 3 is missing: No such file or directory (os error 2)"},
      {"cut", [&] { write_bytes(piece("t", "p3"), "{\"id\":\"th"); }, "piece 3 of 3 holds 9 bytes, not the 14 kept"},
      {"another piece's text", [&] { write_bytes(piece("t", "p1"), read_bytes(piece("t", "p2"))); },
       "piece 1 of 3 does not hold the text that was kept"},
      {"a longer text", [&] { write_bytes(piece("t", "p1"), read_bytes(piece("t", "p3"))); },
       "piece 1 of 3 holds 14 bytes, not the 12 kept"},
      {"the record", [&] { write_bytes(folder() / "tab-t.json", "{\"content\":"); }, "its record cannot be read: "},
      {"no record", [&] { fs::remove(folder() / "tab-t.json"); }, "its record cannot be read: No such file"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(open_tabs({{{"snapshotId", "t"}, {"dirty", true}}, {{"snapshotId", "other"}, {"dirty", true}}}), kOk);
    ASSERT_EQ(keep("t", pieces), kOk);
    ASSERT_EQ(keep("other", {{{"name", "p1"}, {"text", "[]"}}}), kOk);
    ASSERT_EQ(read()["tabs"]["t"]["pieces"].size(), 3u) << c.what;
    c.damage();
    const json back = read();
    ASSERT_TRUE(back["tabs"]["t"].contains("problem")) << c.what << ": " << back["tabs"]["t"].dump();
    EXPECT_EQ(back["tabs"]["t"]["problem"].get<std::string>().rfind(c.problem, 0), 0u)
        << c.what << ": " << back["tabs"]["t"]["problem"];
    EXPECT_FALSE(back["tabs"]["t"].contains("pieces")) << c.what;
    EXPECT_EQ(back["tabs"]["other"]["pieces"][0]["text"], "[]") << c.what << ": the other tab comes back whole";
    ASSERT_EQ(open_tabs(json::array()), kOk);
  }
}

TEST_F(KeptTabs, TheFirstPageOfARunReadsAtItsStartAndLaterStartsDoNot) {
  ASSERT_EQ(open_tabs({{{"snapshotId", "s"}, {"dirty", true}}}), kOk);
  ASSERT_EQ(keep("s", json::array()), kOk);
  EXPECT_EQ(answer("read_kept_tabs", {{"start", true}})["tabs"]["s"]["pieces"], json::array());
  EXPECT_EQ(answer("read_kept_tabs", {{"start", true}})["record"], nullptr) << "a second start of the same run";
  EXPECT_EQ(answer("read_kept_tabs", {{"start", false}})["tabs"]["s"]["pieces"], json::array())
      << "a page loaded again after its web process ended";
}

}  // namespace
}  // namespace bl::test
