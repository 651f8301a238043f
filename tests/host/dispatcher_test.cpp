// The dispatcher: argument decoding and its error texts, unknown names, answers, and tasks that
// never wait for each other.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_test_support.hpp"
#include "json_reader.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

// Rows that exist only in this test program: every argument type, and a body that rejects.
const CommandFamily test_rows{{
    {"test_echo", Mode::Sync,
     {{"text", ArgType::Text},
      {"flag", ArgType::Bool, true},
      {"bytes", ArgType::Bytes, true},
      {"value", ArgType::Json, true},
      {"record", ArgType::Payload, true,
       [](const json& v) -> std::any {
         if (!v.is_object() || !v.contains("n")) throw ArgError("missing field `n`");
         return static_cast<int>(read_unsigned(v["n"], 65535, "u16"));
       }}},
     [](App&, const Args& a) -> json {
       json out = {{"text", a.text("text")}};
       if (a.opt_boolean("flag")) out["flag"] = *a.opt_boolean("flag");
       if (a.has("bytes")) out["bytes"] = a.bytes("bytes");
       if (a.has("value")) out["value"] = a.value("value");
       if (a.has("record")) out["record"] = a.payload<int>("record");
       return out;
     }},
    {"test_reject", Mode::Async, {}, [](App&, const Args&) -> json { throw CommandRejected("no handler"); }},
}};

struct DecodeCase {
  const char* command;
  const char* args;
  const char* rejection;  // nullptr: the call must succeed
};

TEST_F(HostTest, ArgumentDecodingAcceptsAndRejectsWithExactTexts) {
  const DecodeCase cases[] = {
      {"set_title", "{}", "invalid args `title` for command `set_title`: command set_title missing required key title"},
      {"set_title", R"({"title":null})", "invalid args `title` for command `set_title`: invalid type: null, expected a string"},
      {"set_title", R"({"title":5})", "invalid args `title` for command `set_title`: invalid type: integer `5`, expected a string"},
      {"set_title", R"({"title":["a"]})", "invalid args `title` for command `set_title`: invalid type: sequence, expected a string"},
      {"set_title", R"({"title":"x","other":1})", nullptr},
      {"read_text_file", R"({"path":{"a":1}})", "invalid args `path` for command `read_text_file`: invalid type: map, expected a string"},
      {"test_echo", R"({"text":"a","bytes":[0,255]})", nullptr},
      {"test_echo", R"({"text":"a","bytes":[1,256]})", "invalid args `bytes` for command `test_echo`: invalid value: integer `256`, expected u8"},
      {"test_echo", R"({"text":"a","bytes":[-1]})", "invalid args `bytes` for command `test_echo`: invalid value: integer `-1`, expected u8"},
      {"test_echo", R"({"text":"a","bytes":[1.5]})", "invalid args `bytes` for command `test_echo`: invalid type: floating point `1.5`, expected u8"},
      {"test_echo", R"({"text":"a","bytes":"AQI="})", "invalid args `bytes` for command `test_echo`: invalid type: string \"AQI=\", expected a sequence"},
      {"test_echo", R"({"text":"a","flag":1})", "invalid args `flag` for command `test_echo`: invalid type: integer `1`, expected a boolean"},
      {"test_echo", R"({"text":"a","flag":null,"value":null})", nullptr},
      {"test_echo", R"({"text":"a","record":{}})", "invalid args `record` for command `test_echo`: missing field `n`"},
      {"test_echo", R"({"text":"a","record":{"n":70000}})", "invalid args `record` for command `test_echo`: invalid value: integer `70000`, expected u16"},
      // Decoding stops at the first failing key in the row's order.
      {"test_echo", R"({"flag":"x"})", "invalid args `text` for command `test_echo`: command test_echo missing required key text"},
      {"no_such", "{}", "Command no_such not found"},
      {"Set_title", R"({"title":"x"})", "Command Set_title not found"},
      {"test_reject", "{}", "no handler"},
  };
  for (const auto& c : cases) {
    const Reply r = call(c.command, json::parse(c.args));
    if (c.rejection) {
      EXPECT_FALSE(r.ok) << c.command << " " << c.args;
      EXPECT_EQ(r.text, c.rejection) << c.command << " " << c.args;
    } else {
      EXPECT_TRUE(r.ok) << c.command << " " << c.args << ": " << r.text;
    }
  }
  // Only the accepted set_title calls reached the window.
  EXPECT_EQ(window.titles, std::vector<std::string>{"x"});
}

TEST_F(HostTest, AnswersAreJsonWithSortedKeys) {
  const Reply r = call("test_echo", {{"text", "t"}, {"value", {{"b", 1}, {"a", {{"z", 1}, {"y", 2}}}}},
                                     {"bytes", {7}}, {"record", {{"n", 2}}}, {"flag", false}});
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text, R"({"bytes":[7],"flag":false,"record":2,"text":"t","value":{"a":{"y":2,"z":1},"b":1}})");
}

// Dialogs whose first request is held until the test releases it.
class HeldDialogs : public platform::ScriptedDialogs {
 public:
  std::optional<std::string> pick_folder(const platform::PickFolderRequest& request) override {
    std::unique_lock lock(m);
    if (!held_one) {
      held_one = true;
      held = true;
      cv.notify_all();
      cv.wait(lock, [&] { return released; });
      return "/held";
    }
    lock.unlock();
    return ScriptedDialogs::pick_folder(request);
  }
  std::mutex m;
  std::condition_variable cv;
  bool held_one = false, held = false, released = false;
};

TEST(DispatcherTasks, ACallHeldInADialogBlocksNoOtherCall) {
  TempDir dir;
  HeldDialogs dialogs;
  dialogs.append(json::array({"/quick"}));
  RecordingWindow window;
  App app{{dir.path(), dir.path(), dir.path()}, dialogs, window};

  std::promise<Reply> first, second;
  dispatch(app, {"choose_working_folder", json::object(), [&](Reply r) { first.set_value(r); }});
  {
    std::unique_lock lock(dialogs.m);
    ASSERT_TRUE(dialogs.cv.wait_for(lock, std::chrono::seconds(10), [&] { return dialogs.held; }));
  }
  dispatch(app, {"choose_qd_working_folder", json::object(), [&](Reply r) { second.set_value(r); }});
  auto second_reply = second.get_future();
  ASSERT_EQ(second_reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(second_reply.get().text, R"({"canceled":false,"workingFolder":"/quick"})");

  // A synchronous call answers at once meanwhile, too.
  Reply version{false, {}};
  dispatch(app, {"get_app_version", json::object(), [&](Reply r) { version = r; }});
  EXPECT_EQ(version.text, "\"2.3.7\"");

  // A settings change saved while the dialog is open survives the chooser's write.
  dispatch(app, {"save_ui_settings", {{"settings", {{"zoom", 2}}}}, [](Reply) {}});

  auto first_reply = first.get_future();
  EXPECT_EQ(first_reply.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  {
    std::lock_guard lock(dialogs.m);
    dialogs.released = true;
  }
  dialogs.cv.notify_all();
  ASSERT_EQ(first_reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(first_reply.get().text, R"({"canceled":false,"workingFolder":"/held"})");
  EXPECT_EQ(json::parse(read_bytes(dir.path() / "config.json")),
            json({{"uiSettings", {{"zoom", 2}}}, {"workingFolder", "/held"}, {"qdWorkingFolder", "/quick"}}));
}

TEST(CommandTable, EveryRowIsWellFormed) {
  for (const Command* c : all_commands()) {
    EXPECT_FALSE(c->name.empty());
    EXPECT_EQ(c->name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << c->name;
    EXPECT_TRUE(static_cast<bool>(c->body)) << c->name;
    for (const ArgSpec& a : c->args)
      EXPECT_EQ(a.type == ArgType::Payload, static_cast<bool>(a.reader)) << c->name << " " << a.key;
  }
}

}  // namespace
}  // namespace bl::test
