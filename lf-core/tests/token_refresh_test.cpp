/*
 * Covers the pure parts of renewing an access token: the request body, the decision whether the
 * stored token is still fresh, and the merge of a reply into the stored account. The time is
 * passed in as a number, so the tests can put it on the exact edges, including the top of the
 * 64-bit range. Nothing here touches the network.
 */
#include "account/token_refresh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lf {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kNow = 1'700'000'000;

// The tokens are named "old-" so that a merged account shows which ones were kept.
StoredAccount account_expiring_at(std::uint64_t expires_at) {
  return {.sub = "u-1",
          .name = "n",
          .email = "e",
          .role = "USER",
          .accessToken = "old-access",
          .refreshToken = "old-refresh",
          .expiresAt = expires_at};
}

TEST(TokenRefreshBody, IsTheRefreshGrantOfTheDesktopClient) {
  // The members come out in alphabetical order because nlohmann::json sorts its keys. The quotes
  // in the token check that it is escaped and not pasted in.
  EXPECT_EQ(token_refresh_body("rt \"1\"").dump(),
            R"({"client_id":"lumiframe-desktop","grant_type":"refresh_token",)"
            R"("refresh_token":"rt \"1\""})");
}

TEST(FreshAccessToken, NeedsATokenAndMoreThanSixtySecondsLeft) {
  // With the largest expiry, only the missing token can make this account stale.
  StoredAccount no_token = account_expiring_at(kMax);
  no_token.accessToken.clear();
  // The margin is strict: 60 s left is already too little. At kMax - 10, adding 60 would wrap
  // round to 49 and make the token look fresh; saturating gives kMax, which is not below the
  // expiry. At kMax - 61 the sum is kMax - 1, just below it.
  const struct {
    const char* name;
    StoredAccount account;
    std::uint64_t now;
    bool fresh;
  } cases[] = {
      {"61 s left", account_expiring_at(kNow + 61), kNow, true},
      {"exactly 60 s left", account_expiring_at(kNow + 60), kNow, false},
      {"already expired", account_expiring_at(kNow - 1), kNow, false},
      {"no access token", no_token, kNow, false},
      {"the clock near its end saturates", account_expiring_at(kMax), kMax - 10, false},
      {"largest expiry", account_expiring_at(kMax), kMax - 61, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(has_fresh_access_token(c.account, c.now), c.fresh);
  }
}

TEST(RefreshedAccount, TakesTextTokensAndANonNegativeIntegerLifetime) {
  // Values are judged by type, not by content: an empty text replaces a token, while a number or
  // null leaves the old one. A lifetime that is not a non-negative integer counts as 900 s,
  // whereas 0 is accepted and gives kNow itself. kNow + kMax would wrap, so the expiry stops at
  // kMax.
  const struct {
    const char* name;
    nlohmann::json reply;
    const char* access;
    const char* refresh;
    std::uint64_t expires_at;
  } cases[] = {
      {"everything given",
       {{"access_token", "a2"}, {"refresh_token", "r2"}, {"expires_in", 3600}},
       "a2",
       "r2",
       kNow + 3600},
      {"no refresh token keeps the old one",
       {{"access_token", "a2"}, {"expires_in", 60}},
       "a2",
       "old-refresh",
       kNow + 60},
      {"no lifetime means 900 s", {{"access_token", "a2"}}, "a2", "old-refresh", kNow + 900},
      {"tokens of another type are not taken",
       {{"access_token", 7}, {"refresh_token", nullptr}},
       "old-access",
       "old-refresh",
       kNow + 900},
      {"empty texts are taken", {{"access_token", ""}, {"refresh_token", ""}}, "", "", kNow + 900},
      {"lifetime as a text", {{"expires_in", "3600"}}, "old-access", "old-refresh", kNow + 900},
      {"negative lifetime", {{"expires_in", -5}}, "old-access", "old-refresh", kNow + 900},
      {"fractional lifetime", {{"expires_in", 3.5}}, "old-access", "old-refresh", kNow + 900},
      {"zero lifetime", {{"expires_in", 0}}, "old-access", "old-refresh", kNow},
      {"huge lifetime saturates", {{"expires_in", kMax}}, "old-access", "old-refresh", kMax},
      {"a reply that is not an object", nlohmann::json::array({"access_token", "x"}), "old-access",
       "old-refresh", kNow + 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old expiry of 5 appears in no expected result, so a row fails if the expiry is not set
    // anew.
    const StoredAccount refreshed = refreshed_account(account_expiring_at(5), c.reply, kNow);
    EXPECT_EQ(refreshed.accessToken, c.access);
    EXPECT_EQ(refreshed.refreshToken, c.refresh);
    EXPECT_EQ(refreshed.expiresAt, c.expires_at);
    EXPECT_EQ(refreshed.sub, "u-1");
    EXPECT_EQ(refreshed.role, "USER");
  }
}

}  // namespace
}  // namespace lf
