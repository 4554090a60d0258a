#pragma once

// A keyring held in memory, for tests: it can be made unreachable or refusing at will.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "account/secret_store.h"

namespace lf {

class MemorySecretStore final : public SecretStore {
 public:
  enum class Mode { Working, Unreachable, RefusingWrites };

  Expected<std::optional<std::string>, SecretStoreError> read(const KeyringItem& item) override;
  Expected<void, SecretStoreError> write(const KeyringItem& item, std::string_view label,
                                         std::string_view secret) override;
  Expected<void, SecretStoreError> remove(const KeyringItem& item) override;

  void set_mode(Mode mode);
  std::size_t item_count() const;

 private:
  using Key = std::pair<std::string, std::string>;

  mutable std::mutex mutex_;
  Mode mode_ = Mode::Working;
  std::map<Key, std::string> secrets_;
};

}  // namespace lf
