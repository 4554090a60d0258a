#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "account/secret_store.h"

namespace lf::platform::linux_desktop {

// The desktop's Secret Service (gnome-keyring, KWallet) on the session bus, through libsecret.
// Items are found by their "service" and "account" attributes alone, so an item that another
// tool made with those attributes (secret-tool store) is read and updated like our own; new
// items go to the default collection. Without a Secret Service on the bus every call is
// Unreachable: there is no other place the secrets could go.
class SecretServiceStore final : public SecretStore {
 public:
  Expected<std::optional<std::string>, SecretStoreError> read(const KeyringItem& item) override;
  Expected<void, SecretStoreError> write(const KeyringItem& item, std::string_view label,
                                         std::string_view secret) override;
  Expected<void, SecretStoreError> remove(const KeyringItem& item) override;
};

}  // namespace lf::platform::linux_desktop
