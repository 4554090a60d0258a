#pragma once

// The signed-in account: the whole record in memory, the profile kept in the account file and
// the token pair kept in the Secret Service.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/command_replies.h"

namespace lf {

struct StoredAccount {
  static constexpr std::string_view json_name = "StoredAccount";

  std::string sub;
  std::string name;
  std::string email;
  std::string role;
  std::string accessToken;      // empty: not usable
  std::string refreshToken;     // empty: no refresh possible
  std::uint64_t expiresAt = 0;  // Unix seconds

  // Also the older form of the account file, which held the tokens.
  template <class V>
  static void fields(V& v) {
    v.required("sub", &StoredAccount::sub);
    v.required("name", &StoredAccount::name);
    v.required("email", &StoredAccount::email);
    v.required("role", &StoredAccount::role);
    v.required("accessToken", &StoredAccount::accessToken);
    v.required("refreshToken", &StoredAccount::refreshToken);
    v.required("expiresAt", &StoredAccount::expiresAt);
  }
  bool operator==(const StoredAccount&) const = default;
};

// The account file: the profile without any token.
struct AccountProfile {
  static constexpr std::string_view json_name = "PublicAccountProfile";

  std::string sub;
  std::string name;
  std::string email;
  std::string role;
  std::uint64_t expiresAt = 0;

  template <class V>
  static void fields(V& v) {
    v.required("sub", &AccountProfile::sub);
    v.required("name", &AccountProfile::name);
    v.required("email", &AccountProfile::email);
    v.required("role", &AccountProfile::role);
    v.required("expiresAt", &AccountProfile::expiresAt);
  }
  bool operator==(const AccountProfile&) const = default;
};

// The secret of the keyring item.
struct SecretTokenPair {
  static constexpr std::string_view json_name = "SecretTokenPair";

  std::string accessToken;
  std::string refreshToken;

  template <class V>
  static void fields(V& v) {
    v.required("accessToken", &SecretTokenPair::accessToken);
    v.required("refreshToken", &SecretTokenPair::refreshToken);
  }
  bool operator==(const SecretTokenPair&) const = default;
};

AccountProfile profile_of(const StoredAccount& account);
SecretTokenPair tokens_of(const StoredAccount& account);
StoredAccount combine(const AccountProfile& profile, const SecretTokenPair& tokens);

// What the front end may see: signed in with the four texts when the access token is not
// empty, else signed out with empty texts. The expiry is not looked at.
PublicAccountProfile public_profile(const std::optional<StoredAccount>& account);

// Wall-clock whole seconds since the Unix epoch; 0 before it.
std::uint64_t unix_now_secs();

// now + seconds, saturating at the largest value.
std::uint64_t saturating_add(std::uint64_t now, std::uint64_t seconds);

}  // namespace lf
