// JSON from outside the host nested deeper than the limit: a clear error wherever it comes in
// (command arguments, documents, project files, includes), never a crash.
#include "host_test_support.hpp"
#include "json_text.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

std::string nested(int depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, NestingIsCountedOutsideStringsOnly) {
  struct Case {
    std::string text;
    bool too_deep;
  };
  const Case cases[] = {
      {nested(kMaxJsonDepth), false},
      {nested(kMaxJsonDepth + 1), true},
      {"{\"a\":" + nested(kMaxJsonDepth - 1) + "}", false},
      {"{\"a\":" + nested(kMaxJsonDepth) + "}", true},
      {"[\"" + std::string(2000, '[') + "\"]", false},             // brackets inside a text
      {"[\"\\\"" + std::string(2000, '{') + "\"]", false},         // after an escaped quote
      {std::string(600, '[') + std::string(600, ']'), true},
      {std::string(300, ']') + nested(kMaxJsonDepth), false},      // stray closers do not help
  };
  for (const auto& c : cases) EXPECT_EQ(json_nests_deeper_than(c.text), c.too_deep) << c.text.substr(0, 40);

  EXPECT_EQ(parse_json_text(nested(120000)).error, "JSON nested deeper than 512 levels");
  EXPECT_EQ(parse_json_text(nested(kMaxJsonDepth)).value, json::parse(nested(kMaxJsonDepth)));
  EXPECT_NE(parse_json_text("{\"a\": ").error.find("parse error"), std::string::npos);
}

// A valid 240 KB document nested 120,000 deep, wherever a file is read as JSON.
TEST_F(HostTest, DeepDocumentsAndProjectFilesAreRefusedWithAClearError) {
  const std::string depth_error = "JSON nested deeper than 512 levels";
  const auto doc = dir.path() / "deep.json";
  write_bytes(doc, "{\"app\":\"c64-brightloom\",\"program\":" + nested(120000) + "}");
  const auto proj = dir.path() / "deep.proj";
  write_bytes(proj, nested(120000));
  const auto include = dir.path() / "deep-include.json";
  write_bytes(include, "{\"app\":\"c64-brightloom\",\"program\":[" + nested(100000) + "]}");

  dialogs.append(json::array({doc.string(), proj.string(), include.string()}));
  EXPECT_EQ(answer("load_project"), json({{"ok", false}, {"error", depth_error}, {"filePath", doc.string()}, {"notDocument", true}}));
  EXPECT_EQ(answer("open_proj_file", {{"initialDir", ""}}),
            json({{"ok", false}, {"error", depth_error}, {"filePath", proj.string()}, {"notDocument", true}}));
  EXPECT_EQ(answer("choose_include_file"), json({{"canceled", false}, {"error", depth_error}}));
  EXPECT_EQ(answer("reload_include_file", {{"filePath", include.string()}}), json({{"error", depth_error}}));
}

}  // namespace
}  // namespace bl::test
