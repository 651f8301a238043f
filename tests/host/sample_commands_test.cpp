// load_sample: the document and the D64 extras it names.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

TEST_F(HostTest, SampleComesWithTheExtrasThatCanBeRead) {
  const auto samples = app.folders.resources / "samples";
  const auto absolute = dir.path() / "elsewhere" / "abs.bin";
  write_bytes(samples / "data" / "tiles.bin", std::string("\x00\xFF\x10", 3));
  write_bytes(absolute, "A");
  const json sample = {
      {"app", "c64-brightloom"},
      {"program", json::array()},
      {"d64",
       {{"diskName", "demo"},
        {"extras",
         {{{"name", "tiles"}, {"sourcePath", "data/tiles.bin"}, {"loadAddress", "2000"}, {"crunch", true}},
          {{"name", "gone"}, {"sourcePath", "data/missing.bin"}},
          {{"name", "folder"}, {"sourcePath", "data"}},
          {{"name", "nopath"}, {"sourcePath", ""}},
          {{"name", 5}, {"sourcePath", absolute.string()}, {"loadAddress", 4096}, {"crunch", "yes"}}}}}}};
  write_bytes(samples / "incbin-demo.json", sample.dump());
  EXPECT_EQ(answer("load_sample", {{"sampleName", "incbin-demo"}}),
            json({{"ok", true},
                  {"sample", sample},
                  {"filePath", (samples / "incbin-demo.json").string()},
                  {"extrasLoaded",
                   {{{"name", "tiles"}, {"sourcePath", "data/tiles.bin"}, {"loadAddress", "2000"},
                     {"decompressAddress", ""}, {"crunch", true}, {"bytes", {0, 255, 16}}},
                    {{"name", ""}, {"sourcePath", absolute.string()}, {"loadAddress", ""},
                     {"decompressAddress", ""}, {"crunch", false}, {"bytes", {65}}}}}}));
}

TEST_F(HostTest, SampleFailuresAnswerInsideTheResult) {
  const auto samples = app.folders.resources / "samples";
  write_bytes(samples / "broken.json", "{\"program\": [");
  write_bytes(dir.path() / "secret.json", "{}");
  EXPECT_EQ(answer("load_sample", {{"sampleName", "missing"}}),
            json({{"ok", false}, {"error", "No such file or directory (os error 2)"}}));
  const json broken = answer("load_sample", {{"sampleName", "broken"}});
  EXPECT_EQ(broken["ok"], false);
  EXPECT_NE(broken["error"].get<std::string>().find("parse error"), std::string::npos) << broken;
  for (const char* name : {"../../secret", "a/b", "", "x\ny"}) {
    const json refused = answer("load_sample", {{"sampleName", name}});
    EXPECT_EQ(refused["ok"], false) << name;
    EXPECT_EQ(refused["error"].get<std::string>().rfind("sample invalid file name", 0), 0u) << refused;
  }
}

}  // namespace
}  // namespace bl::test
