// Reading a JSON document that a command was pointed at (a sample, a project file).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "json_text.hpp"
#include "named_files.hpp"
#include "utf8.hpp"

namespace bl {

struct JsonDocumentRead {
  nlohmann::json value;  // the parsed document when `error` is empty
  std::string error;     // the system's, the UTF-8 check's or the JSON reader's text
  bool unreadable = false;  // the file itself could not be read (`error` is the system's text)
};

// The answer of a command whose document could not be read: the file it names and whether it was
// read but is no document, so the page can say so in the user's language.
inline nlohmann::json document_failure(const std::filesystem::path& path, const std::string& error, bool not_document) {
  return {{"ok", false}, {"error", error}, {"filePath", lossy_utf8(path.string())}, {"notDocument", not_document}};
}

// The regular file at `path` (UTF-8 text no larger than a program document may be) parsed as JSON (nested at most
// kMaxJsonDepth deep).
inline JsonDocumentRead read_json_document(const std::filesystem::path& path) {
  const NamedFileRead read = read_named_file(path, kMaxDocumentBytes);
  if (!read.bytes) return {nullptr, read.error, true};
  if (!is_valid_utf8(*read.bytes)) return {nullptr, "stream did not contain valid UTF-8"};
  auto parsed = parse_json_text(*read.bytes);
  if (!parsed.value) return {nullptr, parsed.error};
  return {std::move(*parsed.value), {}};
}

}  // namespace bl
