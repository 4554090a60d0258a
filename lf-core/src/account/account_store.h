#pragma once

// The signed-in account in its two homes: the profile in the account file (mode 0600, never a
// token) and the token pair in the desktop's keyring. There is no other place for the tokens:
// when the keyring cannot take them, saving fails and the file is left alone.
//
// Any thread may call every member. Writes (save, clear, refresh) are serialised by one lock,
// and a refresh re-reads the stored account once it holds the lock, so overlapping callers
// never spend the same refresh token twice. Loading takes no lock: the file is replaced
// atomically, so a reader sees the old or the new profile.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "account/secret_store.h"
#include "account/stored_account.h"
#include "account/token_refresh.h"
#include "store/folders.h"
#include "util/expected.h"

namespace lf {

inline constexpr KeyringItem kAccountTokensItem{.service = "cn.oxta.lumiframe.tessra",
                                                .account = "tokens"};

// "oxta_account.json" in the data folder, after an attempt to create the data folders.
std::filesystem::path account_file_path();
std::filesystem::path account_file_path(const FolderEnvironment& env);

class AccountStore {
 public:
  using Clock = std::function<std::uint64_t()>;

  // The keyring must outlive the store.
  AccountStore(std::filesystem::path account_file, SecretStore& secrets,
               Clock clock = unix_now_secs);

  // The stored account, or none when either store lacks it or cannot be read. An account file
  // of the older form that still holds the tokens is moved over to the keyring on the way.
  std::optional<StoredAccount> load();
  // Keyring first, then the file; a failure is the text to show.
  Expected<void, std::string> save(const StoredAccount& account);
  // Forgets both; failures are ignored.
  void clear();

  // The stored account with a usable access token, refreshed through the refresher when it has
  // expired or is about to.
  Expected<StoredAccount, std::string> valid_access_token(const TokenRefresher& refresher);
  // Under the write lock: re-reads the stored account and, unless its access token is fresh by
  // now, spends its refresh token through the refresher. A refused refresh signs out.
  Expected<StoredAccount, std::string> refresh_tokens(const TokenRefresher& refresher);

  const std::filesystem::path& account_file() const { return account_file_; }

 private:
  enum class Lock { Take, Held };

  std::optional<StoredAccount> load(Lock lock);
  Expected<void, std::string> save_locked(const StoredAccount& account);
  void clear_locked();

  std::filesystem::path account_file_;
  SecretStore& secrets_;
  Clock clock_;
  std::mutex write_mutex_;
};

}  // namespace lf
