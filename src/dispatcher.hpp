// The dispatcher: matches a call's command name in the command table, decodes its arguments and
// runs the body, at once (synchronous rows) or in a task of its own (asynchronous rows). Every
// text a rejected call carries is made here.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app.hpp"
#include "command_table.hpp"

namespace bl {

struct Reply {
  bool ok;           // true: `text` is the answer as JSON text; false: the call is rejected
  std::string text;  // or the rejection text
};

struct Call {
  std::string name;
  nlohmann::json args;  // the argument object
  // Called exactly once: on the calling thread for a synchronous command, from the command's
  // task for an asynchronous one. A shell that must answer on its main thread posts from here.
  std::function<void(Reply)> respond;
};

// Handles a call whose name is in the table and returns true; returns false (and leaves the
// call unanswered) for an unknown name.
bool invoke_dispatcher(App& app, Call call);

// invoke_dispatcher, rejecting an unknown name with not_found_text.
void dispatch(App& app, Call call);

// "Command {name} not found"
std::string not_found_text(std::string_view name);

// Decodes the call's arguments for `command`; throws ArgError with the full argument error text
// ("invalid args `key` for command `name`: reason").
Args decode_args(const Command& command, const nlohmann::json& args);

// The reply as the page's transport carries it: {"ok":true,"value":ANSWER} or
// {"ok":false,"error":TEXT} (see page/bridge.js).
std::string reply_envelope(const Reply& reply);

// The answer as JSON text: object keys sorted, invalid UTF-8 replaced.
std::string serialize_answer(const nlohmann::json& answer);

}  // namespace bl
