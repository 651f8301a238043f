// The C64 Ultimate commands: run a PRG on the device, test the connection, run a D64 built from
// the program and its files, and keep the device password in the credential storage.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "command_table.hpp"
#include "d64_image.hpp"
#include "export/outside_tools.hpp"
#include "export/payloads.hpp"
#include "json_text.hpp"
#include "platform/credentials.hpp"
#include "platform/files.hpp"
#include "settings.hpp"
#include "ultimate_client.hpp"
#include "utf8.hpp"

namespace bl {
namespace {
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kPasswordAccount = "c64-ultimate";
constexpr const char* kHostMissing = "C64 Ultimate host nincs megadva.";
constexpr const char* kAuthFailed = "Authentication failed (wrong password?)";

json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// The most of a device's answer that an error text shows, in bytes of UTF-8.
constexpr std::size_t kErrorBodyLimit = 300;

// The answer's body as the text of an error: trimmed, control characters escaped, and cut after
// kErrorBodyLimit bytes (at a character's start) with "…" when there is more.
std::string body_text(const UltimateResponse& r) {
  return shown_text(trim_unicode_space(lossy_utf8(r.body)), kErrorBodyLimit, r.body_cut);
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The answer to a run request: ok, the client's text, or "HTTP status: body".
json run_answer(const UltimateResponse& r, const std::string& prefix = "") {
  if (!r.status) return failure(prefix.empty() ? r.error : prefix + ": " + r.error);
  if (is_success(*r.status)) return {{"ok", true}};
  return failure((prefix.empty() ? "" : prefix + " ") + "HTTP " + std::to_string(*r.status) + ": " + body_text(r));
}

json run_on_ultimate(const std::string& host, const std::optional<std::string>& password,
                     const std::vector<std::uint8_t>& prg) {
  const auto opened = UltimateDevice::open(host, password, kUltimateRunTimeout);
  if (!opened.device) return failure(opened.error);
  return run_answer(opened.device->post(kUltimateRunPath, as_text(prg)));
}

json test_connection(const std::string& host, const std::optional<std::string>& password) {
  const auto opened = UltimateDevice::open(host, password, kUltimateInfoTimeout);
  if (!opened.device) return failure(opened.error);
  const UltimateResponse r = opened.device->get(kUltimateInfoPath);
  if (!r.status) return failure(r.error);
  if (*r.status == 403) return failure(kAuthFailed);
  if (!is_success(*r.status)) return failure("HTTP " + std::to_string(*r.status));
  // A body past the limit was not read whole: it counts as a failed read, an empty text.
  const std::string text = r.body_cut ? std::string() : lossy_utf8(r.body);
  auto parsed = parse_json_text(text);
  // A text that is no JSON names the product, shown as an error text would show it.
  if (!parsed.value) return {{"ok", true}, {"info", {{"product", shown_text(trim_unicode_space(text), kErrorBodyLimit)}}}};
  // The names the device gives (product, firmware, version) are shown the same way.
  json info = std::move(*parsed.value);
  if (info.is_object()) {
    for (auto& [key, value] : info.items()) {
      if (value.is_string()) value = shown_text(value.get<std::string>(), kErrorBodyLimit);
    }
  }
  return {{"ok", true}, {"info", std::move(info)}};
}

json run_d64_on_ultimate(App& app, const RunD64UltimatePayload& payload) {
  if (payload.files.empty()) return failure(kD64NoFiles);
  if (auto problem = d64_entry_name_problem(payload.files)) return failure(*problem);
  if (normalise_ultimate_host(payload.host).empty()) return failure(kHostMissing);
  // A host that cannot be reached is refused before any file is written.
  const auto opened = UltimateDevice::open(payload.host, payload.password, kUltimateDiskTimeout);
  if (!opened.device) return failure(opened.error);
  const auto c1541 = find_c1541(configured_vice_path(read_config(app)));
  if (!c1541) return failure(kC1541NotFoundShort);
  fs::path image;
  const D64Outcome built =
      build_temp_d64_image(*c1541, "ultimate-d64", payload.diskName.value_or("disk"), payload.files, image);
  if (built.failure != D64Outcome::Failure::None) return failure(built.error);
  const auto read = platform::read_file(image);
  std::error_code ignored;
  fs::remove(image, ignored);
  if (!read.bytes) return failure(read.error);

  const UltimateResponse mounted = opened.device->post(kUltimateMountPath, *read.bytes);
  if (!mounted.status || !is_success(*mounted.status)) return run_answer(mounted, "D64 mount");
  return run_answer(opened.device->post(kUltimateRunPath, d64_entry_data(payload.files.front())));
}

json get_password() {
  const auto got = platform::credential_store()->read(kPasswordAccount);
  if (!got.error.empty()) return failure(got.error);
  return {{"ok", true}, {"password", got.secret.value_or("")}};
}

json set_password(const std::string& password) {
  const auto store = platform::credential_store();
  const auto error = password.empty() ? store->remove(kPasswordAccount) : store->write(kPasswordAccount, password);
  if (error) return failure(*error);
  return {{"ok", true}};
}

const CommandFamily rows{{
    {"run_on_ultimate", Mode::Async,
     {{"host", ArgType::Text}, {"password", ArgType::Text, true}, {"prgBytes", ArgType::Bytes}},
     [](App&, const Args& args) {
       return run_on_ultimate(args.text("host"), args.opt_text("password"), args.bytes("prgBytes"));
     }},
    {"test_ultimate_connection", Mode::Async, {{"host", ArgType::Text}, {"password", ArgType::Text, true}},
     [](App&, const Args& args) { return test_connection(args.text("host"), args.opt_text("password")); }},
    {"run_d64_on_ultimate", Mode::Async, {payload_arg(read_run_d64_ultimate_payload)},
     [](App& app, const Args& args) {
       return run_d64_on_ultimate(app, args.payload<RunD64UltimatePayload>("payload"));
     }},
    {"get_ultimate_password", Mode::Async, {}, [](App&, const Args&) { return get_password(); }},
    {"set_ultimate_password", Mode::Async, {{"password", ArgType::Text}},
     [](App&, const Args& args) { return set_password(args.text("password")); }},
}};

}  // namespace
}  // namespace bl
