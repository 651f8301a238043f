#include "dispatcher.hpp"

#include <exception>
#include <system_error>

#include "json_reader.hpp"
#include "platform/tasks.hpp"

namespace bl {
using nlohmann::json;

namespace {

std::string arg_error_text(const std::string& key, const std::string& command, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::any decode_value(const ArgSpec& spec, const json& value) {
  switch (spec.type) {
    case ArgType::Text: return read_text(value);
    case ArgType::Path: {
      const std::string& path = read_text(value);
      // The system would take only the part before the NUL: another file, another program.
      if (path.find('\0') != std::string::npos) throw ArgError("a path holding a NUL character is refused");
      return path;
    }
    case ArgType::Bool: return read_bool(value);
    case ArgType::Bytes: return read_bytes(value);
    case ArgType::Json: return value;
    case ArgType::Payload: return spec.reader(value);
  }
  throw std::logic_error("unknown argument type");
}

// Decodes, runs and answers one call; never lets an exception out.
void run_call(App& app, const Command& command, Call& call) {
  Reply reply{false, {}};
  try {
    const Args args = decode_args(command, call.args);
    reply = {true, serialize_answer(command.body(app, args))};
  } catch (const std::exception& e) {
    // Argument errors, bodies that reject, and any other fault of a body fail the call.
    reply = {false, e.what()};
  }
  call.respond(std::move(reply));
}

}  // namespace

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

Args decode_args(const Command& command, const json& args) {
  static const json empty = json::object();
  const json& object = args.is_object() ? args : empty;
  Args decoded;
  for (const ArgSpec& spec : command.args) {
    const auto it = object.find(spec.key);
    const bool absent = it == object.end() || (spec.optional && it->is_null());
    if (absent) {
      if (spec.optional) continue;
      throw ArgError(arg_error_text(spec.key, command.name,
                                    "command " + command.name + " missing required key " + spec.key));
    }
    try {
      decoded.set(spec.key, decode_value(spec, *it));
    } catch (const ArgError& e) {
      throw ArgError(arg_error_text(spec.key, command.name, e.what()));
    }
  }
  return decoded;
}

std::string serialize_answer(const json& answer) {
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string reply_envelope(const Reply& r) {
  return r.ok ? "{\"ok\":true,\"value\":" + r.text + "}" : serialize_answer({{"ok", false}, {"error", r.text}});
}

bool invoke_dispatcher(App& app, Call call) {
  const Command* command = find_command(call.name);
  if (!command) return false;
  if (command->mode == Mode::Sync) {
    run_call(app, *command, call);
    return true;
  }
  auto respond = call.respond;
  try {
    platform::spawn_task([&app, command, call = std::move(call)]() mutable { run_call(app, *command, call); });
  } catch (const std::system_error& e) {
    respond({false, std::string("unable to start a task for command ") + command->name + ": " + e.what()});
  }
  return true;
}

void dispatch(App& app, Call call) {
  auto respond = call.respond;
  const std::string name = call.name;
  if (!invoke_dispatcher(app, std::move(call))) respond({false, not_found_text(name)});
}

}  // namespace bl
