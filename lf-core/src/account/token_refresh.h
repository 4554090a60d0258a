#pragma once

// The rules of the refresh grant that keeps the access token usable: when a token counts as
// fresh, the request body, and how the service's reply updates the account.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "account/stored_account.h"
#include "util/expected.h"

namespace lf {

// The service's answer to a refresh grant.
struct TokenReply {
  long status = 0;
  nlohmann::json body;  // the reply's JSON; anything but an object reads as no members
};

// Posts the refresh grant (token_refresh_body of the refresh token) to the account service's
// "/token" and gives the reply, or the finished error text ("网络连接失败: ...") when the
// request did not reach the service. Called with the account store's write lock held, so it
// must not call back into the store.
using TokenRefresher =
    std::function<Expected<TokenReply, std::string>(std::string_view refresh_token)>;

inline constexpr std::string_view kAccountClientId = "lumiframe-desktop";

// {"grant_type":"refresh_token","client_id":...,"refresh_token":...}
nlohmann::json token_refresh_body(std::string_view refresh_token);

// Not empty, and not expiring within the next 60 seconds.
bool has_fresh_access_token(const StoredAccount& account, std::uint64_t now);

// The account after a reply of status 200 read at `now`: each token replaced when the reply
// gives it as a text, the expiry `now` plus "expires_in" (900 when that is not a non-negative
// integer); the profile stays.
StoredAccount refreshed_account(StoredAccount account, const nlohmann::json& reply,
                                std::uint64_t now);

}  // namespace lf
