// The platform's protected credential storage, as the host uses it: one secret per account name
// of the application. The system store is the desktop's Secret Service (libsecret); tests put an
// in-memory store in its place with use_credential_store.
//
//   auto store = bl::platform::credential_store();
//   auto got = store->read("c64-ultimate");
//   if (!got.error.empty()) ...          // the store's own error text
//   else if (got.secret) use(*got.secret);
//
// Secrets never appear in an error text of this module.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace bl::platform {

struct CredentialRead {
  std::optional<std::string> secret;  // nothing when no entry is stored (or on an error)
  std::string error;                  // the store's error text; empty on success
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual CredentialRead read(const std::string& account) = 0;
  // Replaces the entry; returns the error text on failure.
  virtual std::optional<std::string> write(const std::string& account, const std::string& secret) = 0;
  // Deletes the entry; a missing entry is no failure.
  virtual std::optional<std::string> remove(const std::string& account) = 0;
};

// The Secret Service of the desktop session (D-Bus), reached through libsecret.
class SecretServiceStore : public CredentialStore {
 public:
  CredentialRead read(const std::string& account) override;
  std::optional<std::string> write(const std::string& account, const std::string& secret) override;
  std::optional<std::string> remove(const std::string& account) override;
};

// A store that lives as long as the object; for tests.
class MemoryCredentialStore : public CredentialStore {
 public:
  CredentialRead read(const std::string& account) override;
  std::optional<std::string> write(const std::string& account, const std::string& secret) override;
  std::optional<std::string> remove(const std::string& account) override;

  // When set, every operation fails with this text.
  void fail_with(std::optional<std::string> error);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> entries_;
  std::optional<std::string> failure_;
};

// The store the commands use: the Secret Service unless another was put in place.
std::shared_ptr<CredentialStore> credential_store();

// Puts `store` in place of the current store (nullptr: back to the Secret Service).
void use_credential_store(std::shared_ptr<CredentialStore> store);

}  // namespace bl::platform
