/*
 * Keeps secrets in a map keyed by service and account, with one mutex over both the map and the
 * mode. Reads, writes and removals check the mode under that lock, so a switch takes effect
 * between calls, not within one. Switching leaves the secrets in place, and they can be read again
 * once the mode allows it.
 */
#include "account/memory_secret_store.h"

namespace lf {

namespace {

Unexpected<SecretStoreError> unreachable() {
  return unexpected(SecretStoreError{.kind = SecretStoreError::Kind::Unreachable,
                                     .cause = "the in-memory keyring is switched off"});
}

}  // namespace

Expected<std::optional<std::string>, SecretStoreError> MemorySecretStore::read(
    const KeyringItem& item) {
  std::scoped_lock lock(mutex_);
  if (mode_ == Mode::Unreachable) return unreachable();
  const auto found = secrets_.find(Key(item.service, item.account));
  // A missing item is a success holding an empty optional, which callers can tell from a failure.
  if (found == secrets_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

Expected<void, SecretStoreError> MemorySecretStore::write(const KeyringItem& item,
                                                          std::string_view /*label*/,
                                                          std::string_view secret) {
  std::scoped_lock lock(mutex_);
  if (mode_ == Mode::Unreachable) return unreachable();
  // Reading and removing still work in this mode, so an earlier secret stays readable after a
  // refused write.
  if (mode_ == Mode::RefusingWrites)
    return unexpected(SecretStoreError{.kind = SecretStoreError::Kind::Refused,
                                       .cause = "the in-memory keyring refuses writes"});
  secrets_[Key(item.service, item.account)] = std::string(secret);
  return {};
}

Expected<void, SecretStoreError> MemorySecretStore::remove(const KeyringItem& item) {
  std::scoped_lock lock(mutex_);
  if (mode_ == Mode::Unreachable) return unreachable();
  secrets_.erase(Key(item.service, item.account));
  return {};
}

void MemorySecretStore::set_mode(Mode mode) {
  std::scoped_lock lock(mutex_);
  mode_ = mode;
}

std::size_t MemorySecretStore::item_count() const {
  std::scoped_lock lock(mutex_);
  return secrets_.size();
}

}  // namespace lf
