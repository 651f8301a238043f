#include "export/payloads.hpp"

#include <array>
#include <cstddef>

#include "json_reader.hpp"

namespace bl {
using nlohmann::json;

namespace {

// One field of a record: its key, whether it is required, whether the array form may end
// before it, and how a present, non-null value is stored (a required field's null is read
// too, and fails with the field type's message).
template <typename R>
struct Field {
  const char* key;
  bool required;
  bool may_end_before;
  void (*read)(R&, const json&);
};

std::string read_string(const json& v) { return read_text(v); }
std::uint16_t read_u16(const json& v) { return static_cast<std::uint16_t>(read_unsigned(v, 0xFFFF, "u16")); }
std::uint32_t read_u32(const json& v) { return static_cast<std::uint32_t>(read_unsigned(v, 0xFFFFFFFF, "u32")); }

template <typename T>
std::vector<T> read_list(const json& v, T (*read_element)(const json&)) {
  if (!v.is_array()) throw_invalid_type(v, "a sequence");
  std::vector<T> list;
  list.reserve(v.size());
  for (const json& element : v) list.push_back(read_element(element));
  return list;
}

template <typename R, std::size_t N>
R read_record(const json& value, const char* name, const std::array<Field<R>, N>& fields) {
  const std::string expected = std::string("struct ") + name;
  R record{};
  if (value.is_object()) {
    std::array<bool, N> present{};
    for (const auto& [key, field_value] : value.items()) {
      for (std::size_t i = 0; i < N; ++i) {
        if (key != fields[i].key) continue;
        present[i] = true;
        if (fields[i].required || !field_value.is_null()) fields[i].read(record, field_value);
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i)
      if (fields[i].required && !present[i]) throw ArgError(std::string("missing field `") + fields[i].key + "`");
    return record;
  }
  if (value.is_array()) {
    const std::string array_expected = expected + " with " + std::to_string(N) + " elements";
    for (std::size_t i = 0; i < N; ++i) {
      if (i < value.size()) {
        if (fields[i].required || !value[i].is_null()) fields[i].read(record, value[i]);
      } else if (!fields[i].may_end_before) {
        throw ArgError("invalid length " + std::to_string(i) + ", expected " + array_expected);
      }
    }
    if (value.size() > N)
      throw ArgError("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
    return record;
  }
  throw_invalid_type(value, expected);
}

// Field makers. `M` is the member pointer; optional members get their value only when present.
template <typename R, ByteArray R::*M>
Field<R> bytes_field(const char* key) {
  return {key, true, false, [](R& r, const json& v) { r.*M = read_bytes(v); }};
}
template <typename R, std::string R::*M>
Field<R> text_field(const char* key) {
  return {key, true, false, [](R& r, const json& v) { r.*M = read_string(v); }};
}
template <typename R, std::optional<std::string> R::*M>
Field<R> opt_text_field(const char* key, bool may_end_before = false) {
  return {key, false, may_end_before, [](R& r, const json& v) { r.*M = read_string(v); }};
}
template <typename R, std::optional<DebuggerSidecars> R::*M>
Field<R> sidecars_field(bool may_end_before) {
  return {"sidecars", false, may_end_before, [](R& r, const json& v) { r.*M = read_debugger_sidecars(v); }};
}
template <typename R, std::vector<D64FileEntry> R::*M>
Field<R> files_field() {
  return {"files", true, false, [](R& r, const json& v) { r.*M = read_list(v, read_d64_file_entry); }};
}

// The two save records with bytes and an optional suggested name.
template <typename R>
R read_bytes_and_name(const json& value, const char* name) {
  static const std::array<Field<R>, 2> fields{
      bytes_field<R, &R::bytes>("bytes"),
      opt_text_field<R, &R::fileName>("fileName", true),
  };
  return read_record(value, name, fields);
}

// The two D64 records with files, a disk name and sidecars.
template <typename R>
R read_disk_files(const json& value, const char* name) {
  static const std::array<Field<R>, 3> fields{
      files_field<R, &R::files>(),
      opt_text_field<R, &R::diskName>("diskName", true),
      sidecars_field<R, &R::sidecars>(true),
  };
  return read_record(value, name, fields);
}

}  // namespace

DebuggerSidecars read_debugger_sidecars(const json& value) {
  using R = DebuggerSidecars;
  static const std::array<Field<R>, 4> fields{
      opt_text_field<R, &R::dbg>("dbg"),
      opt_text_field<R, &R::sym>("sym"),
      opt_text_field<R, &R::vs>("vs"),
      opt_text_field<R, &R::asm_>("asm"),
  };
  return read_record(value, "DebuggerSidecars", fields);
}

DebugSymbol read_debug_symbol(const json& value) {
  using R = DebugSymbol;
  static const std::array<Field<R>, 2> fields{
      text_field<R, &R::name>("name"),
      Field<R>{"address", true, false, [](R& r, const json& v) { r.address = read_u32(v); }},
  };
  return read_record(value, "DebugSymbol", fields);
}

D64FileEntry read_d64_file_entry(const json& value) {
  using R = D64FileEntry;
  static const std::array<Field<R>, 3> fields{
      bytes_field<R, &R::bytes>("bytes"),
      text_field<R, &R::name>("name"),
      Field<R>{"loadAddress", false, true, [](R& r, const json& v) { r.loadAddress = read_u16(v); }},
  };
  return read_record(value, "D64FileEntry", fields);
}

LaunchVicePayload read_launch_vice_payload(const json& value) {
  using R = LaunchVicePayload;
  static const std::array<Field<R>, 3> fields{
      bytes_field<R, &R::bytes>("bytes"),
      opt_text_field<R, &R::fileName>("fileName"),
      sidecars_field<R, &R::sidecars>(true),
  };
  return read_record(value, "LaunchVicePayload", fields);
}

BuildRawPayload read_build_raw_payload(const json& value) {
  using R = BuildRawPayload;
  static const std::array<Field<R>, 4> fields{
      bytes_field<R, &R::bytes>("bytes"),
      opt_text_field<R, &R::fileName>("fileName"),
      opt_text_field<R, &R::targetAddress>("targetAddress"),
      opt_text_field<R, &R::decompressAddress>("decompressAddress"),
  };
  return read_record(value, "BuildRawPayload", fields);
}

LaunchDebuggerPayload read_launch_debugger_payload(const json& value) {
  using R = LaunchDebuggerPayload;
  static const std::array<Field<R>, 9> fields{
      bytes_field<R, &R::bytes>("bytes"),
      opt_text_field<R, &R::fileName>("fileName"),
      Field<R>{"symbols", false, false, [](R& r, const json& v) { r.symbols = read_list(v, read_debug_symbol); }},
      Field<R>{"breakpoints", false, false, [](R& r, const json& v) { r.breakpoints = read_list(v, read_u32); }},
      sidecars_field<R, &R::sidecars>(true),
      Field<R>{"autoJmp", false, false, [](R& r, const json& v) { r.autoJmp = read_bool(v); }},
      Field<R>{"jmpAddress", false, false, [](R& r, const json& v) { r.jmpAddress = read_u32(v); }},
      Field<R>{"waitMs", false, false, [](R& r, const json& v) { r.waitMs = read_u32(v); }},
      Field<R>{"unpause", false, false, [](R& r, const json& v) { r.unpause = read_bool(v); }},
  };
  return read_record(value, "LaunchDebuggerPayload", fields);
}

SavePrgPayload read_save_prg_payload(const json& value) {
  using R = SavePrgPayload;
  static const std::array<Field<R>, 2> fields{
      bytes_field<R, &R::bytes>("bytes"),
      sidecars_field<R, &R::sidecars>(true),
  };
  return read_record(value, "SavePrgPayload", fields);
}

SaveCrtPayload read_save_crt_payload(const json& value) {
  return read_bytes_and_name<SaveCrtPayload>(value, "SaveCrtPayload");
}

SaveBinPayload read_save_bin_payload(const json& value) {
  return read_bytes_and_name<SaveBinPayload>(value, "SaveBinPayload");
}

SaveD64Payload read_save_d64_payload(const json& value) { return read_disk_files<SaveD64Payload>(value, "SaveD64Payload"); }

RunD64Payload read_run_d64_payload(const json& value) { return read_disk_files<RunD64Payload>(value, "RunD64Payload"); }

RunD64UltimatePayload read_run_d64_ultimate_payload(const json& value) {
  using R = RunD64UltimatePayload;
  static const std::array<Field<R>, 4> fields{
      text_field<R, &R::host>("host"),
      opt_text_field<R, &R::password>("password", true),
      files_field<R, &R::files>(),
      opt_text_field<R, &R::diskName>("diskName", true),
  };
  return read_record(value, "RunD64UltimatePayload", fields);
}

}  // namespace bl
