/*
 * Checks the stored account record and the two time helpers beside it. The record is reduced to a
 * public profile, split into a profile part and a token part, joined again, and read from and
 * written to JSON. The remaining tests cover addition that stops at the largest 64-bit value and
 * the current time in Unix seconds.
 */
#include "account/stored_account.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "json/codec.h"

namespace lf {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Every member gets its own non-default value, so one that is dropped or swapped on the way
// through a split or a join shows up in the comparison.
StoredAccount sample_account() {
  return {.sub = "u-1",
          .name = "小明",
          .email = "ming@example.com",
          .role = "ADMIN",
          .accessToken = "at-1",
          .refreshToken = "rt-1",
          .expiresAt = 1'700'000'000};
}

TEST(PublicProfile, SignedInOnlyWithAnAccessTokenAndWhateverTheExpiry) {
  StoredAccount no_access = sample_account();
  no_access.accessToken.clear();
  StoredAccount expired = sample_account();
  expired.expiresAt = 0;
  const PublicAccountProfile signed_in{
      .loggedIn = true, .sub = "u-1", .name = "小明", .email = "ming@example.com", .role = "ADMIN"};

  const struct {
    const char* name;
    std::optional<StoredAccount> account;
    // An empty value stands for signed out. The row without an access token still holds a name and
    // email, and these must not appear in the result.
    PublicAccountProfile expected;
  } cases[] = {
      {"no account", std::nullopt, {}},
      {"empty access token", no_access, {}},
      {"usable", sample_account(), signed_in},
      {"expired long ago", expired, signed_in},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(public_profile(c.account), c.expected);
  }
}

TEST(StoredAccountRecords, SplitAndCombineKeepEveryMember) {
  const StoredAccount account = sample_account();
  EXPECT_EQ(combine(profile_of(account), tokens_of(account)), account);
  EXPECT_EQ(json::to_text(tokens_of(account), json::Layout::Compact).value(),
            R"({"accessToken":"at-1","refreshToken":"rt-1"})");
  // The exact text is pinned: member order, two-space indent, unescaped non-ASCII characters, and
  // no tokens in the profile part.
  EXPECT_EQ(json::to_text(profile_of(account), json::Layout::Pretty).value(),
            "{\n  \"sub\": \"u-1\",\n  \"name\": \"小明\",\n  \"email\": \"ming@example.com\",\n"
            "  \"role\": \"ADMIN\",\n  \"expiresAt\": 1700000000\n}");
}

// A wrong type or a negative expiresAt fails the whole read instead of giving a default. A full
// account also reads as a profile, because its tokens count as unknown members there.
TEST(StoredAccountRecords, EveryMemberIsRequiredAndOthersAreIgnored) {
  const struct {
    const char* text;
    bool profile_reads;
    bool account_reads;
  } cases[] = {
      {R"({"sub":"s","name":"n","email":"e","role":"r","expiresAt":5})", true, false},
      {R"({"sub":"s","name":"n","email":"e","role":"r","expiresAt":5,"extra":[1]})", true, false},
      {R"({"sub":"s","name":"n","email":"e","role":"r"})", false, false},
      {R"({"sub":"s","name":"n","email":"e","role":"r","expiresAt":"5"})", false, false},
      {R"({"sub":"s","name":"n","email":"e","role":"r","expiresAt":-1})", false, false},
      {R"({"sub":"s","name":"n","email":"e","role":"r","accessToken":"a","refreshToken":"b",)"
       R"("expiresAt":5})",
       true, true},
      {R"({"sub":"s","name":"n","email":"e","role":"r","accessToken":"a","expiresAt":5})", true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::from_text<AccountProfile>(c.text).has_value(), c.profile_reads);
    EXPECT_EQ(json::from_text<StoredAccount>(c.text).has_value(), c.account_reads);
  }
}

TEST(SaturatingAdd, StopsAtTheLargestValue) {
  EXPECT_EQ(saturating_add(10, 900), 910u);
  // Reaches the limit exactly, without overflow.
  EXPECT_EQ(saturating_add(kMax - 60, 60), kMax);
  // One more than the limit: plain unsigned addition would wrap to 0.
  EXPECT_EQ(saturating_add(kMax - 59, 60), kMax);
  EXPECT_EQ(saturating_add(kMax, kMax), kMax);
}

TEST(UnixNowSecs, FollowsTheSystemClock) {
  const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::uint64_t now = unix_now_secs();
  EXPECT_GE(now, static_cast<std::uint64_t>(before));
  // Both readings are cut to whole seconds, so a second boundary between them already makes a
  // difference of 1; the allowance of 2 also covers a short delay.
  EXPECT_LE(now, static_cast<std::uint64_t>(before) + 2);
}

}  // namespace
}  // namespace lf
