// The include file commands: the chosen or found file as blocks or text, the candidate places
// of a named file, and the files that are refused (not regular, too large, not UTF-8).
#include <sys/stat.h>

#include "host_test_support.hpp"
#include "named_files.hpp"

namespace bl::test {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

const std::string kProgramDoc = R"({"app":"c64-brightloom","program":[{"id":"a","mnemonic":"NOP"}],"expertText":"  nop\n"})";

class IncludeTest : public HostTest {
 protected:
  fs::path base() const { return dir.path() / "doc"; }
  fs::path work() const { return dir.path() / "work"; }
  fs::path samples() const { return app.folders.resources / "samples"; }

  void use_working_folder() { write_bytes(config_file(), json({{"workingFolder", " " + work().string() + " "}}).dump()); }

  json reload(const std::string& path, const json& base_dir = nullptr) {
    return answer("reload_include_file", {{"filePath", path}, {"baseDir", base_dir}});
  }
};

TEST_F(IncludeTest, ABareNameTriesTheDocumentFolderWithEachExtensionBeforeTheWorkingFolder) {
  use_working_folder();
  write_bytes(base() / "lib.json", kProgramDoc);
  write_bytes(work() / "lib.asm", "lda #1\n");
  EXPECT_EQ(reload("lib", base().string()),
            json({{"fileName", "lib.json"}, {"filePath", (base() / "lib.json").string()},
                  {"blocks", json::parse(kProgramDoc)["program"]}, {"text", "  nop\n"}}));
  EXPECT_EQ(reload("lib").value("filePath", ""), (work() / "lib.asm").string());
  EXPECT_EQ(reload("lib.asm", "  ").value("text", ""), "lda #1\n");
}

struct CandidateCase {
  const char* typed;
  const char* file;   // relative to the test folder; "" when nothing is made
  bool found;
};

TEST_F(IncludeTest, CandidatePlaces) {
  use_working_folder();
  const CandidateCase cases[] = {
      {"lib/macros", "resources/lib/macros.inc", true},
      {"lib/macros", "resources/samples/lib/macros.inc", false},  // a folder part never tries "samples/"
      {"lib/macros", "doc/lib/macros", true},
      {"lib/macros", "doc/lib/macros.asm", false},  // extensions are tried for bare names only, and in the resource folder
      {"\\lib\\macros.s", "work/lib/macros.s", true},  // written on Windows, read as relative
      {"tune", "resources/samples/tune.s", true},
      {"tune.s", "resources/tune.s", true},
      {"C:\\Users\\me\\tune.s", "work/tune.s", true},  // a drive letter: looked for by its bare name
      {"", "", false},
  };
  for (const auto& c : cases) {
    const fs::path file = dir.path() / c.file;
    if (*c.file) write_bytes(file, "; found\n");
    const json got = reload(c.typed, base().string());
    if (c.found) {
      EXPECT_EQ(got, json({{"fileName", file.filename().string()}, {"filePath", file.string()}, {"text", "; found\n"}}))
          << c.typed << " / " << c.file;
    } else {
      EXPECT_TRUE(got.contains("error")) << c.typed << " / " << c.file << ": " << got.dump();
    }
    if (*c.file) fs::remove(file);
  }
}

TEST_F(IncludeTest, ALostAbsolutePathIsLookedForByItsNameInTheWorkingFolderThenInTheSamples) {
  const std::string gone = (dir.path() / "gone" / "song.inc").string();
  EXPECT_EQ(reload(gone), json({{"error", "No such file or directory (os error 2): " + gone}}));
  write_bytes(samples() / "song.inc", "; sample\n");
  EXPECT_EQ(reload(gone).value("filePath", ""), (samples() / "song.inc").string());
  use_working_folder();
  write_bytes(work() / "song.inc", "; work\n");
  EXPECT_EQ(reload(gone).value("text", ""), "; work\n");
  EXPECT_EQ(reload("  " + gone + " ").value("text", ""), "; work\n");
}

TEST_F(IncludeTest, ProgramDocuments) {
  const std::string empty_expert = R"({"app":"c64-brightloom","program":[],"expertText":""})";
  const struct {
    const char* name;
    std::string bytes;
    json reloaded;
  } cases[] = {
      {"empty.json", empty_expert, {{"blocks", json::array()}}},
      {"CAPS.JSON", kProgramDoc, {{"blocks", json::parse(kProgramDoc)["program"]}, {"text", "  nop\n"}}},
      {"other.json", R"({"app":"other","program":[]})", {{"error", "Not a valid C64 Brightloom project."}}},
      {"noprog.json", R"({"app":"c64-brightloom","program":{}})", {{"error", "Not a valid C64 Brightloom project."}}},
      {"list.json", "[1]", {{"error", "Not a valid C64 Brightloom project."}}},
      {"doc.c64bl", kProgramDoc, {{"blocks", json::parse(kProgramDoc)["program"]}, {"text", "  nop\n"}}},
      {"other.c64bl", R"({"app":"other","program":[]})", {{"error", "Not a valid C64 Brightloom project."}}},
  };
  for (const auto& c : cases) {
    const fs::path path = base() / c.name;
    write_bytes(path, c.bytes);
    json want = c.reloaded;
    if (!want.contains("error")) {
      want["fileName"] = c.name;
      want["filePath"] = path.string();
    }
    EXPECT_EQ(reload(path.string()), want) << c.name;
  }
  write_bytes(base() / "bad.json", "{not json");
  const json bad = reload((base() / "bad.json").string());
  ASSERT_TRUE(bad.contains("error"));
  EXPECT_NE(bad["error"], "Not a valid C64 Brightloom project.");
  EXPECT_NE(bad["error"].get<std::string>().find("parse error"), std::string::npos) << bad;
}

TEST_F(IncludeTest, ChoosingAFile) {
  use_working_folder();
  write_bytes(base() / "lib.JSON", kProgramDoc);
  write_bytes(base() / "lib.asm", "rts\n");
  write_bytes(base() / "other.json", R"({"app":"x","program":[]})");
  dialogs.append(json::array({(base() / "lib.JSON").string(), (base() / "lib.asm").string(),
                              (base() / "other.json").string(), nullptr}));
  EXPECT_EQ(answer("choose_include_file"),
            json({{"canceled", false}, {"filePath", (base() / "lib.JSON").string()}, {"fileName", "lib.JSON"},
                  {"blocks", json::parse(kProgramDoc)["program"]}}));
  EXPECT_EQ(answer("choose_include_file"),
            json({{"canceled", false}, {"filePath", (base() / "lib.asm").string()}, {"fileName", "lib.asm"}, {"text", "rts\n"}}));
  EXPECT_EQ(answer("choose_include_file"), json({{"canceled", false}, {"error", "Not a valid C64 Brightloom project."}}));
  EXPECT_EQ(answer("choose_include_file"), json({{"canceled", true}}));
  const json request = dialogs.requests().front();
  EXPECT_EQ(request["title"], "");
  EXPECT_EQ(request["startFolder"], work().string());
  const json filters = json::parse(
      R"j([{"name":"Include (project or assembly)","extensions":["json","c64bl","inc","asm","s"]},
          {"name":"C64 Brightloom project","extensions":["json","c64bl"]},
          {"name":"Assembly source","extensions":["inc","asm","s"]},{"name":"All files","extensions":["*"]}])j");
  EXPECT_EQ(request["filters"], filters);
}

TEST_F(IncludeTest, OnlyRegularFilesOfAtMostOneMebibyteAreRead) {
  const fs::path folder = base() / "folder.asm";
  fs::create_directories(folder);
  const fs::path fifo = base() / "pipe.asm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  write_bytes(base() / "big.asm", std::string(kMaxSourceTextBytes + 1, ';'));
  write_bytes(base() / "max.asm", std::string(kMaxSourceTextBytes, ';'));
  write_bytes(base() / "latin1.asm", "caf\xE9\n");
  EXPECT_EQ(reload(folder.string()), json({{"error", folder.string() + " is not a regular file"}}));
  EXPECT_EQ(reload(fifo.string()), json({{"error", fifo.string() + " is not a regular file"}}));
  EXPECT_EQ(reload((base() / "big.asm").string()),
            json({{"error", (base() / "big.asm").string() + " is larger than 1048576 bytes"}}));
  EXPECT_EQ(reload((base() / "max.asm").string()).value("text", "").size(), kMaxSourceTextBytes);
  EXPECT_EQ(reload((base() / "latin1.asm").string()), json({{"error", "stream did not contain valid UTF-8"}}));
  dialogs.append(json::array({fifo.string()}));
  EXPECT_EQ(answer("choose_include_file"), json({{"canceled", false}, {"error", fifo.string() + " is not a regular file"}}));
}

TEST_F(IncludeTest, AMissingOrIllTypedPathFailsTheCall) {
  EXPECT_FALSE(call("reload_include_file", json::object()).ok);
  EXPECT_FALSE(call("reload_include_file", {{"filePath", 5}}).ok);
  EXPECT_TRUE(call("reload_include_file", {{"filePath", "x"}}).ok);
}

}  // namespace
}  // namespace bl::test
