#pragma once

// The signed-in account as the online services use it: the account store of the process with
// the account service's refresh grant behind it. One per process, shared by every command
// thread; every member may be called from any thread.

#include <filesystem>
#include <optional>
#include <string>

#include "account/account_store.h"
#include "account/secret_store.h"
#include "account/stored_account.h"
#include "account/token_refresh.h"
#include "model/command_replies.h"
#include "online/web_api.h"
#include "util/expected.h"

namespace lf {

// Posts the refresh grant to the account service's "/token" on an account agent that follows
// no redirect.
TokenRefresher account_service_refresher();

class OnlineAccount {
 public:
  // The keyring must outlive the account.
  OnlineAccount(std::filesystem::path account_file, SecretStore& secrets,
                AccountStore::Clock clock = unix_now_secs);
  OnlineAccount(std::filesystem::path account_file, SecretStore& secrets, TokenRefresher refresher,
                AccountStore::Clock clock);

  AccountStore& store() { return store_; }
  std::optional<StoredAccount> load() { return store_.load(); }
  PublicAccountProfile profile() { return public_profile(store_.load()); }
  Expected<void, std::string> save(const StoredAccount& account) { return store_.save(account); }
  void clear() { store_.clear(); }

  // The account with a usable access token, refreshed first when it has expired or is about
  // to; the failure is the text to show ("请先登录 Oxta 通行证账号", ...).
  Expected<StoredAccount, std::string> valid_access_token();
  // The bearer source of the web API: the usable access token, or why there is none.
  AccessTokenSource bearer_source();

 private:
  AccountStore store_;
  TokenRefresher refresher_;
};

}  // namespace lf
