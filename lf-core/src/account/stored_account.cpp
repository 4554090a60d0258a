/*
 * Splits the account record into its profile and token halves and joins them again, and supplies
 * the clock and the addition used for expiry times. The expiry travels with the profile, not with
 * the tokens it describes.
 */
#include "account/stored_account.h"

#include <chrono>
#include <limits>

namespace lf {

AccountProfile profile_of(const StoredAccount& account) {
  return {.sub = account.sub,
          .name = account.name,
          .email = account.email,
          .role = account.role,
          .expiresAt = account.expiresAt};
}

SecretTokenPair tokens_of(const StoredAccount& account) {
  return {.accessToken = account.accessToken, .refreshToken = account.refreshToken};
}

// Undoes profile_of and tokens_of. A new account field must be added to one half and here, or it
// is lost on the way through storage.
StoredAccount combine(const AccountProfile& profile, const SecretTokenPair& tokens) {
  return {.sub = profile.sub,
          .name = profile.name,
          .email = profile.email,
          .role = profile.role,
          .accessToken = tokens.accessToken,
          .refreshToken = tokens.refreshToken,
          .expiresAt = profile.expiresAt};
}

PublicAccountProfile public_profile(const std::optional<StoredAccount>& account) {
  if (!account || account->accessToken.empty()) return {};
  return {.loggedIn = true,
          .sub = account->sub,
          .name = account->name,
          .email = account->email,
          .role = account->role};
}

std::uint64_t unix_now_secs() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::uint64_t saturating_add(std::uint64_t now, std::uint64_t seconds) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  // Comparing with the room left avoids wrapping: with now 5 below the largest value and 10
  // seconds to add, 10 > 5 gives the largest value.
  return seconds > kLargest - now ? kLargest : now + seconds;
}

}  // namespace lf
