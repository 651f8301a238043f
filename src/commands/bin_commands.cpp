// save_bin: the graphics and sound tools' data saved where the user chooses.
#include <nlohmann/json.hpp>

#include "command_table.hpp"
#include "commands/start_folder.hpp"
#include "export/outside_tools.hpp"
#include "export/payloads.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;

json save_bin(App& app, const SaveBinPayload& payload) {
  platform::SaveFileRequest request{
      "", {{"Binary", {"bin"}}, {"All files", {"*"}}}, working_folder_start(app), ""};
  // Only a plain file name is suggested; a name with folders in it suggests nothing.
  const std::string name = payload.fileName.value_or("");
  if (!name.empty() && !plain_file_name_problem(name)) request.suggested_name = name;
  const auto chosen = app.dialogs.save_file(request);
  if (!chosen) return {{"canceled", true}};
  if (auto error = platform::write_file_atomic(*chosen, std::string(payload.bytes.begin(), payload.bytes.end())))
    return {{"ok", false}, {"error", *error}};
  return {{"ok", true}, {"filePath", lossy_utf8(*chosen)}};
}

const CommandFamily rows{{
    {"save_bin", Mode::Async, {payload_arg(read_save_bin_payload)},
     [](App& app, const Args& args) { return save_bin(app, args.payload<SaveBinPayload>("payload")); }},
}};

}  // namespace
}  // namespace bl
