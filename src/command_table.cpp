#include "command_table.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bl {
namespace {

std::map<std::string, Command, std::less<>>& registry() {
  static std::map<std::string, Command, std::less<>> table;
  return table;
}

}  // namespace

CommandFamily::CommandFamily(std::vector<Command> rows) {
  for (auto& row : rows) {
    std::string name = row.name;
    if (!registry().emplace(name, std::move(row)).second) {
      std::fprintf(stderr, "command table: command %s is defined twice\n", name.c_str());
      std::abort();
    }
  }
}

const Command* find_command(std::string_view name) {
  const auto it = registry().find(name);
  return it == registry().end() ? nullptr : &it->second;
}

std::vector<const Command*> all_commands() {
  std::vector<const Command*> out;
  for (const auto& [name, row] : registry()) out.push_back(&row);
  return out;
}

bool Args::has(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::any& Args::get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) throw std::logic_error("argument " + std::string(key) + " was not decoded");
  return it->second;
}

const std::string& Args::text(std::string_view key) const { return std::any_cast<const std::string&>(get(key)); }

std::optional<std::string> Args::opt_text(std::string_view key) const {
  if (!has(key)) return std::nullopt;
  return text(key);
}

bool Args::boolean(std::string_view key) const { return std::any_cast<bool>(get(key)); }

std::optional<bool> Args::opt_boolean(std::string_view key) const {
  if (!has(key)) return std::nullopt;
  return boolean(key);
}

const std::vector<std::uint8_t>& Args::bytes(std::string_view key) const {
  return std::any_cast<const std::vector<std::uint8_t>&>(get(key));
}

const nlohmann::json& Args::value(std::string_view key) const {
  return std::any_cast<const nlohmann::json&>(get(key));
}

}  // namespace bl
