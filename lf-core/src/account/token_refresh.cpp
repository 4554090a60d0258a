/*
 * Builds the refresh request, judges whether a token is fresh and applies a reply to a copy of the
 * account. Both time sums saturate, so a huge lifetime gives the latest possible expiry instead of
 * wrapping round to an early one.
 */
#include "account/token_refresh.h"

#include <optional>

#include "json/reply_members.h"

namespace lf {

namespace {

constexpr std::uint64_t kFreshnessMarginSecs = 60;
constexpr std::uint64_t kDefaultLifetimeSecs = 900;

std::uint64_t lifetime_secs(const nlohmann::json& reply) {
  const nlohmann::json* value = json::find_member(reply, "expires_in");
  if (value == nullptr) return kDefaultLifetimeSecs;
  // Unsigned values are read first because those above the signed 64-bit range would not survive
  // the signed read below.
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  return kDefaultLifetimeSecs;
}

}  // namespace

nlohmann::json token_refresh_body(std::string_view refresh_token) {
  return {{"grant_type", "refresh_token"},
          {"client_id", kAccountClientId},
          {"refresh_token", refresh_token}};
}

bool has_fresh_access_token(const StoredAccount& account, std::uint64_t now) {
  // The comparison is strict: at now = 1000, an expiry of 1060 is stale and 1061 is fresh.
  return !account.accessToken.empty() &&
         saturating_add(now, kFreshnessMarginSecs) < account.expiresAt;
}

StoredAccount refreshed_account(StoredAccount account, const nlohmann::json& reply,
                                std::uint64_t now) {
  if (auto access = json::text_member(reply, "access_token"))
    account.accessToken = std::move(*access);
  if (auto refresh = json::text_member(reply, "refresh_token"))
    account.refreshToken = std::move(*refresh);
  account.expiresAt = saturating_add(now, lifetime_secs(reply));
  return account;
}

}  // namespace lf
