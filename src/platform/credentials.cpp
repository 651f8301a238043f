#include "platform/credentials.hpp"

#include <libsecret/secret.h>

namespace bl::platform {
namespace {

// Entries carry the application's identifier as their schema name and the account as attribute.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "hu.mellowhart.c64brightloom.Password",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// The error's message, freed; "credential storage failed" for an error without one.
std::string take_error(GError* error) {
  std::string text = error && error->message && *error->message ? error->message : "credential storage failed";
  if (error) g_error_free(error);
  return text;
}

std::mutex store_mutex;
std::shared_ptr<CredentialStore>& current_store() {
  static std::shared_ptr<CredentialStore> store;
  return store;
}

}  // namespace

CredentialRead SecretServiceStore::read(const std::string& account) {
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
  if (error) return {std::nullopt, take_error(error)};
  if (!secret) return {};
  CredentialRead out{std::string(secret), {}};
  secret_password_free(secret);
  return out;
}

std::optional<std::string> SecretServiceStore::write(const std::string& account, const std::string& secret) {
  GError* error = nullptr;
  const std::string label = "C64 Brightloom (" + account + ")";
  const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     secret.c_str(), nullptr, &error, "account", account.c_str(),
                                                     nullptr);
  if (error || !stored) return take_error(error);
  return std::nullopt;
}

std::optional<std::string> SecretServiceStore::remove(const std::string& account) {
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
  if (error) return take_error(error);
  return std::nullopt;  // nothing removed is no failure
}

CredentialRead MemoryCredentialStore::read(const std::string& account) {
  std::lock_guard lock(mutex_);
  if (failure_) return {std::nullopt, *failure_};
  const auto it = entries_.find(account);
  if (it == entries_.end()) return {};
  return {it->second, {}};
}

std::optional<std::string> MemoryCredentialStore::write(const std::string& account, const std::string& secret) {
  std::lock_guard lock(mutex_);
  if (failure_) return failure_;
  entries_[account] = secret;
  return std::nullopt;
}

std::optional<std::string> MemoryCredentialStore::remove(const std::string& account) {
  std::lock_guard lock(mutex_);
  if (failure_) return failure_;
  entries_.erase(account);
  return std::nullopt;
}

void MemoryCredentialStore::fail_with(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

std::shared_ptr<CredentialStore> credential_store() {
  std::lock_guard lock(store_mutex);
  auto& store = current_store();
  if (!store) store = std::make_shared<SecretServiceStore>();
  return store;
}

void use_credential_store(std::shared_ptr<CredentialStore> store) {
  std::lock_guard lock(store_mutex);
  current_store() = std::move(store);
}

}  // namespace bl::platform
