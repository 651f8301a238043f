// The host's command table: one row per command, as data. Each command family keeps its rows in
// its own file under src/commands/ and registers them with a CommandFamily at start-up:
//
//   namespace {
//   const bl::CommandFamily rows{{
//       {"set_title", bl::Mode::Sync, {{"title", bl::ArgType::Text}},
//        [](bl::App& app, const bl::Args& args) -> nlohmann::json {
//          app.window.set_title(args.text("title"));
//          return nullptr;
//        }},
//   }};
//   }
//
// A payload record is read by the row's PayloadReader (built on json_reader.hpp, throwing
// ArgError with the reader's message) and reaches the body typed:
//
//   {"launch_vice", bl::Mode::Async, {{"payload", bl::ArgType::Payload, false, read_launch_vice_payload}},
//    [](bl::App& app, const bl::Args& args) { return launch(app, args.payload<LaunchVicePayload>("payload")); }}
//
// The dispatcher (dispatcher.hpp) decodes the arguments of a row before its body runs, so a body
// only reads keys its row declares, with the declared types.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app.hpp"

namespace bl {

enum class Mode {
  Sync,   // runs inside the dispatcher on the calling (main) thread
  Async,  // runs in a task of its own
};

enum class ArgType {
  Text,     // a JSON string
  Bool,     // a JSON boolean
  Bytes,    // an array of integers 0..255
  Json,     // any JSON value
  Payload,  // a record read by the row's PayloadReader
  Path,     // a JSON string naming a file or folder: refused when it holds a NUL character
};

// Reads a payload record from its JSON value; throws ArgError with the reader's message.
using PayloadReader = std::function<std::any(const nlohmann::json&)>;

struct ArgSpec {
  std::string key;  // camelCase key in the argument object
  ArgType type;
  bool optional = false;  // absent when the key is missing or its value is null
  PayloadReader reader = nullptr;
};

// The decoded arguments of one call. Accessors for keys the row did not declare, or optional
// keys that are absent, throw std::logic_error (a fault of the row, not of the call).
class Args {
 public:
  bool has(std::string_view key) const;
  const std::string& text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> opt_boolean(std::string_view key) const;
  const std::vector<std::uint8_t>& bytes(std::string_view key) const;
  const nlohmann::json& value(std::string_view key) const;
  template <typename Record>
  const Record& payload(std::string_view key) const {
    return std::any_cast<const Record&>(get(key));
  }

  void set(std::string key, std::any value) { values_[std::move(key)] = std::move(value); }

 private:
  const std::any& get(std::string_view key) const;
  std::map<std::string, std::any, std::less<>> values_;
};

using Body = std::function<nlohmann::json(App&, const Args&)>;

struct Command {
  std::string name;  // snake_case, matched exactly
  Mode mode;
  std::vector<ArgSpec> args;  // decoded in this order
  Body body;
};

// A body that must fail the whole call (the promise in the page rejects with `what()`) instead
// of answering inside its result.
struct CommandRejected : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Registers a family's rows when the program starts. Define one per family file at namespace
// scope; a second row with a name already taken stops the program at start-up.
struct CommandFamily {
  explicit CommandFamily(std::vector<Command> rows);
};

// The row named `name`, or nullptr.
const Command* find_command(std::string_view name);

// Every registered row, ordered by name.
std::vector<const Command*> all_commands();

}  // namespace bl
