/*
 * Joins the account store to the network call that renews its tokens. The store is handed the
 * refresher on each request for a token and decides whether to use it; the bearer source wraps
 * that same path for the web API, so both ways of getting a token follow one rule.
 */
#include "services/online_account.h"

#include <utility>

#include "online/http_agent.h"
#include "online/service_address.h"

namespace lf {

// Only a transport failure is an error here. A refusal by the service comes back as a TokenReply
// with its status, for the store to judge.
TokenRefresher account_service_refresher() {
  return [](std::string_view refresh_token) -> Expected<TokenReply, std::string> {
    HttpAgent agent = account_agent(0);
    WebRequest request{.method = RequestMethod::Post, .url = auth_base_url() + "/token"};
    auto reply = post_json(agent, std::move(request), token_refresh_body(refresh_token));
    if (!reply) return unexpected(std::move(reply).error());
    return TokenReply{.status = reply->status, .body = std::move(reply->value)};
  };
}

OnlineAccount::OnlineAccount(std::filesystem::path account_file, SecretStore& secrets,
                             AccountStore::Clock clock)
    : OnlineAccount(std::move(account_file), secrets, account_service_refresher(),
                    std::move(clock)) {}

OnlineAccount::OnlineAccount(std::filesystem::path account_file, SecretStore& secrets,
                             TokenRefresher refresher, AccountStore::Clock clock)
    : store_(std::move(account_file), secrets, std::move(clock)),
      refresher_(std::move(refresher)) {}

Expected<StoredAccount, std::string> OnlineAccount::valid_access_token() {
  return store_.valid_access_token(refresher_);
}

// The returned function keeps a pointer to this object and must not be called after the account is
// gone. It asks the store anew on each call, so a long-lived source does not hand out an old
// token.
AccessTokenSource OnlineAccount::bearer_source() {
  return [this]() -> Expected<std::string, std::string> {
    auto account = valid_access_token();
    if (!account) return unexpected(std::move(account).error());
    return std::move(account->accessToken);
  };
}

}  // namespace lf
