// Reading the payload records: both JSON forms, optional fields, and the exact refusal texts.
#include <gtest/gtest.h>

#include <functional>

#include "export/payloads.hpp"
#include "json_reader.hpp"

namespace bl {
namespace {
using nlohmann::json;

// The refusal text of reading `value` with `read`, or "" when it reads.
template <typename R>
std::string refusal(R (*read)(const json&), const json& value) {
  try {
    read(value);
    return "";
  } catch (const ArgError& e) {
    return e.what();
  }
}

struct RefusalCase {
  const char* what;
  std::function<std::string()> run;
  const char* expected;
};

TEST(Payloads, RefusalTexts) {
  const RefusalCase cases[] = {
      {"byte over 255", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[255,256]})")); },
       "invalid value: integer `256`, expected u8"},
      {"negative byte", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[-1]})")); },
       "invalid value: integer `-1`, expected u8"},
      {"fraction", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[5.5]})")); },
       "invalid type: floating point `5.5`, expected u8"},
      {"exponent", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[1e2]})")); },
       "invalid type: floating point `100.0`, expected u8"},
      {"missing bytes", [] { return refusal(read_launch_vice_payload, json::parse(R"({"fileName":"a"})")); },
       "missing field `bytes`"},
      {"bytes null", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":null})")); },
       "invalid type: null, expected a sequence"},
      {"array of one", [] { return refusal(read_launch_vice_payload, json::parse(R"([[1]])")); },
       "invalid length 1, expected struct LaunchVicePayload with 3 elements"},
      {"array of four", [] { return refusal(read_launch_vice_payload, json::parse(R"([[1],null,null,null])")); },
       "invalid length 4, expected fewer elements in array"},
      {"not a record", [] { return refusal(read_launch_vice_payload, json("x")); },
       "invalid type: string \"x\", expected struct LaunchVicePayload"},
      {"null record", [] { return refusal(read_save_prg_payload, json(nullptr)); },
       "invalid type: null, expected struct SavePrgPayload"},
      {"sidecars as empty array", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[],"sidecars":[]})")); },
       "invalid length 0, expected struct DebuggerSidecars with 4 elements"},
      {"sidecar text as number", [] { return refusal(read_save_prg_payload, json::parse(R"({"bytes":[],"sidecars":{"sym":3}})")); },
       "invalid type: integer `3`, expected a string"},
      {"unused file name of wrong type", [] { return refusal(read_launch_vice_payload, json::parse(R"({"bytes":[],"fileName":7})")); },
       "invalid type: integer `7`, expected a string"},
      {"load address 65536", [] { return refusal(read_d64_file_entry, json::parse(R"({"bytes":[],"name":"a","loadAddress":65536})")); },
       "invalid value: integer `65536`, expected u16"},
      {"breakpoint over 32 bits",
       [] { return refusal(read_launch_debugger_payload, json::parse(R"({"bytes":[],"breakpoints":[4294967296]})")); },
       "invalid value: integer `4294967296`, expected u32"},
      {"flag as number", [] { return refusal(read_launch_debugger_payload, json::parse(R"({"bytes":[],"autoJmp":1})")); },
       "invalid type: integer `1`, expected a boolean"},
      {"symbols not a list", [] { return refusal(read_launch_debugger_payload, json::parse(R"({"bytes":[],"symbols":{}})")); },
       "invalid type: map, expected a sequence"},
      {"symbol without address",
       [] { return refusal(read_launch_debugger_payload, json::parse(R"({"bytes":[],"symbols":[{"name":"a"}]})")); },
       "missing field `address`"},
      {"debugger array of four", [] { return refusal(read_launch_debugger_payload, json::parse(R"([[],null,null,null])")); },
       "invalid length 5, expected struct LaunchDebuggerPayload with 9 elements"},
      {"ultimate empty object", [] { return refusal(read_run_d64_ultimate_payload, json::object()); },
       "missing field `host`"},
      {"ultimate array of one", [] { return refusal(read_run_d64_ultimate_payload, json::parse(R"(["h"])")); },
       "invalid length 2, expected struct RunD64UltimatePayload with 4 elements"},
      {"d64 entry without name", [] { return refusal(read_save_d64_payload, json::parse(R"({"files":[{"bytes":[]}]})")); },
       "missing field `name`"},
      {"entry array with text bytes", [] { return refusal(read_run_d64_payload, json::parse(R"({"files":[["a",1]]})")); },
       "invalid type: string \"a\", expected a sequence"},
      {"raw array of three", [] { return refusal(read_build_raw_payload, json::parse(R"([[],null,null])")); },
       "invalid length 3, expected struct BuildRawPayload with 4 elements"},
      {"crt array of three", [] { return refusal(read_save_crt_payload, json::parse(R"([[],null,null])")); },
       "invalid length 3, expected fewer elements in array"},
      {"bin empty array", [] { return refusal(read_save_bin_payload, json::array()); },
       "invalid length 0, expected struct SaveBinPayload with 2 elements"},
      {"symbol array of one", [] { return refusal(read_debug_symbol, json::parse(R"(["a"])")); },
       "invalid length 1, expected struct DebugSymbol with 2 elements"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(Payloads, ObjectFormKeepsNotGivenFields) {
  const auto empty = read_launch_vice_payload(json::parse(R"({"bytes":[]})"));
  EXPECT_TRUE(empty.bytes.empty());
  EXPECT_FALSE(empty.fileName);
  EXPECT_FALSE(empty.sidecars);

  const auto named = read_launch_vice_payload(json::parse(R"({"bytes":[0,255],"fileName":null,"other":[1,{}]})"));
  EXPECT_EQ(named.bytes, (ByteArray{0, 255}));
  EXPECT_FALSE(named.fileName);

  const auto sidecars = read_launch_vice_payload(json::parse(R"({"bytes":[],"sidecars":{}})"));
  ASSERT_TRUE(sidecars.sidecars);
  EXPECT_FALSE(sidecars.sidecars->dbg || sidecars.sidecars->sym || sidecars.sidecars->vs || sidecars.sidecars->asm_);

  const auto all = read_debugger_sidecars(json::parse(R"({"dbg":"d","sym":"","vs":null,"asm":"a"})"));
  EXPECT_EQ(all.dbg, "d");
  EXPECT_EQ(all.sym, "");
  EXPECT_FALSE(all.vs);
  EXPECT_EQ(all.asm_, "a");
}

TEST(Payloads, ArrayFormFillsFieldsInOrder) {
  const auto vice = read_launch_vice_payload(json::parse(R"([[1,2],null])"));
  EXPECT_EQ(vice.bytes, (ByteArray{1, 2}));
  EXPECT_FALSE(vice.fileName);
  EXPECT_FALSE(vice.sidecars);

  const auto dbg = read_launch_debugger_payload(
      json::parse(R"([[1],"p.prg",[["Main",70000]],[2049],["x",null,"v",null],true,49152,3000,false])"));
  EXPECT_EQ(dbg.fileName, "p.prg");
  ASSERT_TRUE(dbg.symbols);
  EXPECT_EQ(dbg.symbols->at(0).name, "Main");
  EXPECT_EQ(dbg.symbols->at(0).address, 70000u);
  EXPECT_EQ(dbg.breakpoints, (std::vector<std::uint32_t>{2049}));
  EXPECT_EQ(dbg.sidecars->dbg, "x");
  EXPECT_EQ(dbg.sidecars->vs, "v");
  EXPECT_EQ(dbg.autoJmp, true);
  EXPECT_EQ(dbg.jmpAddress, 49152u);
  EXPECT_EQ(dbg.waitMs, 3000u);
  EXPECT_EQ(dbg.unpause, false);

  const auto ultimate = read_run_d64_ultimate_payload(json::parse(R"(["c64u",null,[[[1],"prog",65535]]])"));
  EXPECT_EQ(ultimate.host, "c64u");
  EXPECT_FALSE(ultimate.password);
  ASSERT_EQ(ultimate.files.size(), 1u);
  EXPECT_EQ(ultimate.files[0].loadAddress, 65535);
  EXPECT_FALSE(ultimate.diskName);

  const auto disk = read_save_d64_payload(json::parse(R"([[{"bytes":[1],"name":"a"}]])"));
  EXPECT_FALSE(disk.files[0].loadAddress);
  EXPECT_FALSE(disk.diskName);

  EXPECT_EQ(read_save_crt_payload(json::parse(R"([[9]])")).bytes, (ByteArray{9}));
  EXPECT_EQ(read_build_raw_payload(json::parse(R"([[],"d.bin","0801","$$1000"])")).decompressAddress, "$$1000");
}

}  // namespace
}  // namespace bl
