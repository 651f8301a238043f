// The Quendel commands: compile_quendel's answer (program, errors, listing, debugger texts, build
// map) and the two source-file commands with scripted dialogs.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include "host_test_support.hpp"
#include "platform/folders.hpp"

namespace bl::test {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

const json kHeader = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};

std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a command line and answers its standard output; the exit status must be 0.
std::string run_program(const std::string& line) {
  FILE* p = ::popen(line.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
  return out;
}

std::string tool(const char* env, const char* in_build_tree) {
  return std::getenv(env) ? std::getenv(env) : (platform::executable_folder() / in_build_tree).string();
}

json slice(const json& bytes, size_t from, size_t to) {
  return json(std::vector<json>(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)));
}

// Name to address, from a ".label" symbol text or (with `vice`) a VICE label text.
std::map<std::string, unsigned> symbol_lines(const std::string& text, bool vice) {
  std::map<std::string, unsigned> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    char name[256];
    unsigned address = 0;
    const int read = vice ? std::sscanf(line.c_str(), "al C:%4x .%255s", &address, name)
                          : std::sscanf(line.c_str(), ".label %255s = $%4x", name, &address);
    EXPECT_EQ(read, 2) << line;
    if (read == 2) out[name] = address;
  }
  return out;
}

class QuendelCommands : public HostTest {
 protected:
  json compile(json args) { return answer("compile_quendel", args); }
};

// The whole road through bl-cmd: the PRG of the answer runs on the test machine.
TEST_F(QuendelCommands, CompiledProgramRunsAndTheMapDescribesItsImage) {
  const char* source = "var n: int = 3\nsub show\n  print \"HELLO\"\nend\ncall show\nn = n + 4\n";
  const std::string out = run_program(shell_quote(tool("BL_CMD", "../../src/bl-cmd")) + " compile_quendel " +
                                      shell_quote(json{{"source", source}}.dump()));
  const json result = json::parse(out);
  ASSERT_EQ(result["ok"], true) << result["errors"];
  EXPECT_EQ(result["errors"], json::array());
  const json& prg = result["prg"];
  const json& map = result["map"];
  ASSERT_GT(prg.size(), kHeader.size());
  EXPECT_EQ(slice(prg, 0, kHeader.size()), kHeader);
  EXPECT_EQ(slice(prg, kHeader.size(), prg.size()), map["codeBytes"]);
  EXPECT_EQ(map["codeSize"], map["codeBytes"].size());
  EXPECT_EQ(map["loadAddress"], 2061);
  EXPECT_NE(result["asm"].get<std::string>().find("show"), std::string::npos);
  ASSERT_EQ(map["variables"].size(), 1u);
  EXPECT_EQ(map["variables"][0]["name"], "n");
  EXPECT_EQ(map["variables"][0]["type"], "int");
  EXPECT_EQ(map["subroutines"][0]["name"], "show");

  const fs::path file = dir.path() / "program.prg";
  std::string bytes;
  for (const auto& b : prg) bytes += static_cast<char>(b.get<int>());
  write_bytes(file, bytes);
  const int n = map["variables"][0]["address"];
  const json ran = json::parse(run_program(shell_quote(tool("C64SIM", "../support/c64sim")) + " " +
                                           shell_quote(file.string()) + " --json --dump " + std::to_string(n) + ":1"));
  EXPECT_EQ(ran["reason"], "rts");
  EXPECT_EQ(ran["output"], "HELLO\n");
  EXPECT_EQ(ran["dumps"][0]["bytes"], json({7}));
}

TEST_F(QuendelCommands, SymbolTextsAndTheMapNameTheSameAddresses) {
  const json result = compile({{"source",
                                "var a: word = 1\nvar b = 2\nvar buf = array(8)\nlabel top\n"
                                "sub s\nend\nsub t\nend\ncall s\ncall t\ngoto top\n"}});
  ASSERT_EQ(result["ok"], true) << result["errors"];
  const json& map = result["map"];
  const auto sym = symbol_lines(result["debug"]["sym"], false);
  EXPECT_EQ(symbol_lines(result["debug"]["vs"], true), sym);
  std::map<std::string, unsigned> expected = {
      {"program_start", 2061}, {"program_end", 2061 + map["codeSize"].get<unsigned>()}};
  for (const char* list : {"variables", "arrays", "subroutines", "labels"}) {
    for (const auto& entry : map[list]) expected[entry["name"]] = entry["address"];
  }
  EXPECT_EQ(sym, expected);
  EXPECT_EQ(map["variables"], json::parse(R"([{"name":"a","address":2,"type":"word"},{"name":"b","address":4,"type":"int"}])"));
  EXPECT_EQ(map["arrays"], json::parse(R"([{"name":"buf","address":49152,"size":8}])"));
  EXPECT_EQ(map["subroutines"].size(), 2u);
  EXPECT_EQ(map["labels"][0]["name"], "top");
}

TEST_F(QuendelCommands, CompileErrorsComeBackWithEveryOtherField) {
  const json good = compile({{"source", "var n = 1\n"}});
  const json bad = compile({{"source", "var n = 1\n\nn = = 2\n"}});
  EXPECT_EQ(good["ok"], true);
  EXPECT_EQ(bad["ok"], false);
  ASSERT_FALSE(bad["errors"].empty());
  EXPECT_EQ(bad["errors"][0].get<std::string>().rfind("line 3: ", 0), 0u) << bad["errors"];
  for (const json* r : {&good, &bad}) {
    std::vector<std::string> keys, debug_keys, map_keys, internal_keys;
    for (const auto& [k, v] : r->items()) keys.push_back(k);
    for (const auto& [k, v] : (*r)["debug"].items()) debug_keys.push_back(k);
    for (const auto& [k, v] : (*r)["map"].items()) map_keys.push_back(k);
    for (const auto& [k, v] : (*r)["map"]["internal"].items()) internal_keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"asm", "debug", "errors", "map", "ok", "prg"}));
    EXPECT_EQ(debug_keys, (std::vector<std::string>{"dbg", "sym", "vs"}));
    EXPECT_EQ(map_keys, (std::vector<std::string>{"arrays", "codeBytes", "codeSize", "internal", "labels",
                                                  "loadAddress", "subroutines", "variables"}));
    EXPECT_EQ(internal_keys, (std::vector<std::string>{"dataZp", "lineZp", "plotZp", "rectZp", "sinTableAddress"}));
    EXPECT_EQ(slice((*r)["prg"], 0, kHeader.size()), kHeader);
    EXPECT_FALSE((*r)["asm"].get<std::string>().empty());
    EXPECT_EQ((*r)["map"]["loadAddress"], 2061);
  }
  // A program without plot, line, rectangle, DATA or sine table reserves no work area.
  EXPECT_EQ(good["map"]["internal"], json::parse(R"({"dataZp":null,"lineZp":null,"plotZp":null,"rectZp":null,
                                                     "sinTableAddress":null})"));
  const json plotting = compile({{"source", "plot 1, 2\ndata 1, 2\n"}});
  EXPECT_TRUE(plotting["map"]["internal"]["plotZp"].is_number_unsigned()) << plotting["map"];
  EXPECT_TRUE(plotting["map"]["internal"]["dataZp"].is_number_unsigned()) << plotting["map"];
}

TEST_F(QuendelCommands, ExplicitModeAsksForDeclaredTypes) {
  const struct {
    json explicit_flag;  // discarded: key absent
    bool ok;
  } cases[] = {{json(json::value_t::discarded), true}, {nullptr, true}, {false, true}, {true, false}};
  for (const auto& c : cases) {
    json args = {{"source", "var typed: int = 1\nvar bare = 2\n"}};
    if (!c.explicit_flag.is_discarded()) args["explicit"] = c.explicit_flag;
    const json result = compile(args);
    EXPECT_EQ(result["ok"], c.ok) << args;
    if (!c.ok) {
      ASSERT_EQ(result["errors"].size(), 1u);
      EXPECT_EQ(result["errors"][0].get<std::string>().rfind("line 2: 'explicit' mode: 'var bare'", 0), 0u);
    }
  }
}

TEST_F(QuendelCommands, SourcePathIsTheIncludeBaseAndTheDebugSourceName) {
  const std::string lib = "qd-command-test-lib.qd";
  write_bytes(dir.path() / "A&B" / lib, "var shared = 5\n");
  const std::string source = "include \"" + lib + "\"\nprint shared\n";
  const std::string path = (dir.path() / "A&B" / "main.qd").string();

  const json with_path = compile({{"source", source}, {"sourcePath", path}});
  EXPECT_EQ(with_path["ok"], true) << with_path["errors"];
  const std::string dbg = with_path["debug"]["dbg"];
  std::string escaped = path;
  escaped.replace(escaped.find('&'), 1, "&amp;");
  EXPECT_NE(dbg.find("    0," + escaped + "\n"), std::string::npos) << dbg;
  const fs::path xml = dir.path() / "program.dbg";
  write_bytes(xml, dbg);
  run_program("xmllint --noout " + shell_quote(xml.string()));

  // Without a path there is no include folder, and the debug info names "program.qd".
  const json absent = compile({{"source", source}});
  EXPECT_EQ(absent["ok"], false);
  EXPECT_NE(absent["debug"]["dbg"].get<std::string>().find("    0,program.qd\n"), std::string::npos);
  EXPECT_EQ(compile({{"source", source}, {"sourcePath", nullptr}}), absent);
  EXPECT_EQ(compile({{"source", source}, {"sourcePath", ""}}), absent);
}

TEST_F(QuendelCommands, IllTypedArgumentsRejectTheCall) {
  const struct {
    json args;
    const char* rejection;
  } cases[] = {
      {json::object(), "invalid args `source` for command `compile_quendel`: command compile_quendel missing required key source"},
      {{{"source", 5}}, "invalid args `source` for command `compile_quendel`: invalid type: integer `5`, expected a string"},
      {{{"source", ""}, {"sourcePath", 1}}, "invalid args `sourcePath` for command `compile_quendel`: invalid type: integer `1`, expected a string"},
      {{{"source", ""}, {"explicit", "yes"}}, "invalid args `explicit` for command `compile_quendel`: invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& c : cases) {
    const Reply r = call("compile_quendel", c.args);
    EXPECT_FALSE(r.ok) << c.args;
    EXPECT_EQ(r.text, c.rejection);
  }
}

// --- the source-file commands ---

TEST_F(QuendelCommands, OpenDialogStartsInTheGivenFolderElseTheWorkingFolder) {
  const std::string given = dir.path().string();
  const std::string working = (dir.path() / "no-such-folder").string();  // used although missing
  const struct {
    json initial_dir;  // discarded: key absent
    bool with_setting;
    json start;
  } cases[] = {
      {given, true, given},
      {(dir.path() / "gone").string(), true, working},
      {"", true, working},
      {json(json::value_t::discarded), true, working},
      {"", false, nullptr},
      {nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    write_bytes(config_file(), c.with_setting ? json{{"qdWorkingFolder", working}}.dump() : "{}");
    json args = json::object();
    if (!c.initial_dir.is_discarded()) args["initialDir"] = c.initial_dir;
    dialogs.append(json::array({nullptr}));
    EXPECT_EQ(answer("choose_qd_file", args), json({{"canceled", true}}));
    const json request = dialogs.requests().back();
    EXPECT_EQ(request["startFolder"], c.start) << args;
    EXPECT_EQ(request["title"], "");
    EXPECT_EQ(request["filters"], json::parse(R"([{"name":"Quendel Source","extensions":["qd"]},
                                                  {"name":"All files","extensions":["*"]}])"));
  }
}

TEST_F(QuendelCommands, OpenAnswersTheTextOrTheReadError) {
  write_bytes(dir.path() / "game.qd", "print \"\xC3\xA1rv\xC3\xADz\"\n");
  write_bytes(dir.path() / "latin1.qd", "print \"\xE1rv\xEDz\"\n");
  const struct {
    const char* name;
    json answer;
  } cases[] = {
      {"game.qd", {{"ok", true}, {"filePath", (dir.path() / "game.qd").string()}, {"content", "print \"\xC3\xA1rv\xC3\xADz\"\n"}}},
      {"latin1.qd", {{"ok", false}, {"error", "stream did not contain valid UTF-8"}}},
      {"missing.qd", {{"ok", false}, {"error", "No such file or directory (os error 2)"}}},
  };
  for (const auto& c : cases) {
    dialogs.append(json::array({(dir.path() / c.name).string()}));
    EXPECT_EQ(answer("choose_qd_file", {{"initialDir", ""}}), c.answer) << c.name;
  }
}

TEST_F(QuendelCommands, SaveWritesAGivenPathAtOnceAndAsksOnlyWithoutOne) {
  const fs::path working = dir.path() / "work";
  write_bytes(config_file(), json{{"qdWorkingFolder", working.string()}}.dump());
  const fs::path target = dir.path() / "game.qd";
  write_bytes(target, "old text\n");

  // A known path is replaced whole, without a dialog.
  EXPECT_EQ(answer("save_qd_file", {{"path", target.string()}, {"content", "print 1\n"}}),
            json({{"ok", true}, {"filePath", target.string()}}));
  EXPECT_EQ(read_bytes(target), "print 1\n");
  EXPECT_TRUE(dialogs.requests().empty());

  // Without one the save dialog asks, in the working folder, suggesting "program.qd".
  const fs::path chosen = dir.path() / "chosen.qd";
  dialogs.append(json::array({chosen.string(), nullptr}));
  EXPECT_EQ(answer("save_qd_file", {{"path", ""}, {"content", "print 2\n"}}),
            json({{"ok", true}, {"filePath", chosen.string()}}));
  EXPECT_EQ(read_bytes(chosen), "print 2\n");
  EXPECT_EQ(dialogs.requests().back(),
            json::parse(R"({"dialog":"save_file","title":"","filters":[{"name":"Quendel Source","extensions":["qd"]}],
                            "suggestedName":"program.qd","startFolder":)" + json(working.string()).dump() + "}"));
  EXPECT_EQ(answer("save_qd_file", {{"path", ""}, {"content", "print 3\n"}}), json({{"canceled", true}}));

  // A missing folder is not created; the system's text comes back.
  const fs::path lost = dir.path() / "gone" / "lost.qd";
  EXPECT_EQ(answer("save_qd_file", {{"path", lost.string()}, {"content", "x"}}),
            json({{"ok", false}, {"error", "No such file or directory (os error 2)"}}));
  EXPECT_FALSE(fs::exists(lost.parent_path()));
}

}  // namespace
}  // namespace bl::test
