// Fuzzes how the host reads what a call brings: the input is the text of one call's argument
// object, as the page's bridge or bl-cmd hands it over. The text is parsed with the nesting
// limit, then every command's argument decoder reads it (payload records included), and the
// value goes through the settings file's reader and writer and the answer writer. Nothing may
// crash, hang or show undefined behaviour; a decoder refuses only with ArgError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command_table.hpp"
#include "dispatcher.hpp"
#include "json_reader.hpp"
#include "json_text.hpp"
#include "settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)bl::parse_config(text);  // the settings file's bytes
  const bl::JsonTextRead parsed = bl::parse_json_text(text);
  if (!parsed.value) return 0;
  const nlohmann::json& args = *parsed.value;
  for (const bl::Command* command : bl::all_commands()) {
    try {
      (void)bl::decode_args(*command, args);
    } catch (const bl::ArgError&) {
      // a refused argument: the call is rejected with this text
    }
  }
  (void)bl::serialize_answer(args);
  (void)bl::reply_envelope({true, bl::serialize_answer(args)});
  (void)bl::config_text(args);
  return 0;
}
