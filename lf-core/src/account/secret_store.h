#pragma once

// The desktop's keyring as the account needs it: one secret per item, found by its service and
// account attributes. Implementations are safe to call from any thread; each call blocks until
// the keyring has answered.

#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf {

struct KeyringItem {
  std::string_view service;
  std::string_view account;
};

struct SecretStoreError {
  enum class Kind {
    Unreachable,  // no keyring answers (no Secret Service on the session bus)
    Refused,      // the keyring answered but did not do it (locked, prompt dismissed)
  };
  Kind kind;
  std::string cause;  // for the user; never holds a secret
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The item's secret; none when there is no such item.
  virtual Expected<std::optional<std::string>, SecretStoreError> read(const KeyringItem& item) = 0;
  // Creates the item, or replaces the secret of the existing one. The label names the item in
  // keyring managers.
  virtual Expected<void, SecretStoreError> write(const KeyringItem& item, std::string_view label,
                                                 std::string_view secret) = 0;
  // Deletes the item; a missing item is no error.
  virtual Expected<void, SecretStoreError> remove(const KeyringItem& item) = 0;
};

}  // namespace lf
