// save_project and load_project.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, DocumentIsWrittenSortedWithoutItsPrivateMembers) {
  const auto given = dir.path() / "game.c64bl";
  const json doc = {{"version", 3}, {"app", "c64-brightloom"}, {"program", json::array()},
                    {"ui", {{"zeta", 1}, {"Alpha", {1, 2}}}}, {"_filePath", given.string()}, {"_defaultName", "x.json"}};
  EXPECT_EQ(answer("save_project", {{"payload", doc}}), json({{"ok", true}, {"filePath", given.string()}}));
  EXPECT_EQ(read_bytes(given),
            "{\n  \"app\": \"c64-brightloom\",\n  \"program\": [],\n  \"ui\": {\n    \"Alpha\": [\n      1,\n      2\n"
            "    ],\n    \"zeta\": 1\n  },\n  \"version\": 3\n}");
  EXPECT_TRUE(dialogs.requests().empty());

  json unnamed = doc;
  unnamed["_filePath"] = "";
  unnamed.erase("_defaultName");
  dialogs.append(json::array({nullptr}));
  EXPECT_EQ(answer("save_project", {{"payload", unnamed}}), json({{"canceled", true}}));
  EXPECT_EQ(dialogs.requests().back()["suggestedName"], "program.json");
  EXPECT_EQ(dialogs.requests().back()["filters"], json::parse(R"([{"name":"C64 Brightloom Project","extensions":["json","c64bl"]}])"));
}

TEST_F(HostTest, LoadAcceptsProgramDocumentsOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"ok.json", R"({"app":"c64-brightloom","program":[{"id":1}],"extra":true})", ""},
      {"other.json", R"({"app":"C64-Brightloom","program":[]})", "Not a valid C64 Brightloom project."},
      {"noprog.json", R"({"app":"c64-brightloom","program":{}})", "Not a valid C64 Brightloom project."},
      {"array.json", "[]", "Not a valid C64 Brightloom project."},
      {"notes.txt", "shopping list", ""},  // not JSON: the reader's own text
  };
  for (const auto& c : cases) {
    const auto path = dir.path() / c.name;
    write_bytes(path, c.text);
    dialogs.append(json::array({path.string()}));
    const json a = answer("load_project");
    if (std::string(c.name) == "ok.json") {
      EXPECT_EQ(a, json({{"ok", true}, {"filePath", path.string()}, {"project", json::parse(c.text)}}));
      continue;
    }
    // a refused file is named, and said to be no document, so that the page can tell the user
    EXPECT_EQ(a["ok"], false) << c.name;
    EXPECT_EQ(a["filePath"], path.string()) << c.name;
    EXPECT_EQ(a["notDocument"], true) << c.name;
    if (!c.error.empty()) EXPECT_EQ(a["error"], c.error) << c.name;
  }
  const auto missing = dir.path() / "missing.json";
  dialogs.append(json::array({missing.string(), nullptr}));
  EXPECT_EQ(answer("load_project"), json({{"ok", false}, {"error", "No such file or directory (os error 2)"},
                                          {"filePath", missing.string()}, {"notDocument", false}}));
  EXPECT_EQ(answer("load_project"), json({{"canceled", true}}));
}

}  // namespace
}  // namespace bl::test
