// The five choosers of tool paths and working folders.
#include "host_test_support.hpp"

namespace bl::test {
namespace {
using nlohmann::json;

struct ChooserCase {
  const char* command;
  const char* dialog;      // the kind of dialog it opens
  const char* title;
  const char* start_key;   // where its start folder comes from
  const char* stored_key;
  const char* answer_key;
};

constexpr ChooserCase kCases[] = {
    {"choose_vice_executable", "open_file", "", "workingFolder", "vicePath", "vicePath"},
    {"choose_exomizer_executable", "open_file", "", "workingFolder", "exomizerPath", "exomizerPath"},
    {"choose_debugger_executable", "open_file", "", "workingFolder", "debuggerPath", "debuggerPath"},
    {"choose_working_folder", "pick_folder", "Choose BL working folder", "workingFolder", "workingFolder", "workingFolder"},
    {"choose_qd_working_folder", "pick_folder", "Choose Quendel working folder", "qdWorkingFolder", "qdWorkingFolder",
     "workingFolder"},
};

TEST_F(HostTest, AChosenPathIsStoredAndAnswered) {
  for (const auto& c : kCases) {
    const json before = {{"workingFolder", "  /start/bl \t"}, {"qdWorkingFolder", " /start/qd"}, {"other", 1}};
    write_bytes(config_file(), before.dump());
    dialogs.append(json::array({" /picked/tool\xFF "}));
    EXPECT_EQ(answer(c.command), json({{"canceled", false}, {c.answer_key, " /picked/tool\xEF\xBF\xBD "}})) << c.command;

    json after = before;
    after[c.stored_key] = " /picked/tool\xEF\xBF\xBD ";  // kept as chosen, invalid bytes replaced
    EXPECT_EQ(json::parse(read_bytes(config_file())), after) << c.command;

    const json request = dialogs.requests().back();
    EXPECT_EQ(request["dialog"], c.dialog) << c.command;
    EXPECT_EQ(request["title"], c.title) << c.command;
    EXPECT_EQ(request["startFolder"], std::string(c.start_key) == "workingFolder" ? "/start/bl" : "/start/qd");
  }
}

TEST_F(HostTest, ADismissedDialogLeavesTheFileByteForByte) {
  const std::string before = "{\"workingFolder\":\"/w\",  \"x\": [1]}";
  for (const auto& c : kCases) {
    write_bytes(config_file(), before);
    dialogs.append(json::array({nullptr}));
    EXPECT_EQ(answer(c.command), json({{"canceled", true}})) << c.command;
    EXPECT_EQ(read_bytes(config_file()), before) << c.command;
  }
}

TEST_F(HostTest, NoStartFolderUnlessTheStoredTextHasOne) {
  for (const char* file : {R"({"workingFolder":"  \t "})", R"({"workingFolder":12})", "{}", "not json"}) {
    write_bytes(config_file(), file);
    dialogs.append(json::array({nullptr, nullptr}));
    answer("choose_vice_executable");
    EXPECT_EQ(dialogs.requests().back()["startFolder"], nullptr) << file;
    answer("choose_working_folder");
    EXPECT_EQ(dialogs.requests().back()["startFolder"], nullptr) << file;
  }
}

}  // namespace
}  // namespace bl::test
