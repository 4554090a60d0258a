#pragma once

// Signing in to, and registering with, the maker's account service with an account and a
// password: an authorization-code flow with PKCE (S256) that the client drives alone. It fetches
// the authorize address for the sign-in cookie, posts the credentials, takes the code out of the
// address the service names and exchanges it for tokens, which the account stores. Nothing
// listens on the redirect address and no redirect is ever followed. Every call blocks; any
// thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/command_replies.h"
#include "online/http_agent.h"
#include "services/online_account.h"
#include "util/expected.h"

namespace lf {

inline constexpr std::string_view kSignInRedirectUri = "http://127.0.0.1:41888/callback";
inline constexpr std::string_view kSignInScope = "openid profile email offline_access";
inline constexpr std::string_view kSignInCookieName = "oxta_auth_csrf";

// The values made afresh for one flow.
struct SignInSecrets {
  std::string code_verifier;   // 52 lower-case hexadecimal digits of two random UUIDs
  std::string code_challenge;  // S256 of the verifier
  std::string state;           // a third random UUID, 32 digits
};

// Throws std::system_error when the system has no randomness to give.
SignInSecrets make_sign_in_secrets();

// SHA-256 of the verifier's bytes in unpadded base64url (43 characters).
std::string s256_code_challenge(std::string_view code_verifier);

// The authorize address under the auth base for this challenge and state.
std::string authorize_url(std::string_view auth_base, std::string_view code_challenge,
                          std::string_view state);

// The sign-in cookie's value among the reply's "set-cookie" headers: the first header that
// gives a non-empty value wins; headers that are not valid UTF-8 are skipped.
std::optional<std::string> sign_in_cookie(const std::vector<HttpHeader>& headers);

// The first non-empty "code" parameter of the address's query (before any "#"), as written: no
// percent-decoding.
std::optional<std::string> authorization_code(std::string_view redirect_url);

enum class SignInMode { Login, Register };

// Runs the whole flow with the credentials in body (an object; the flow's own members replace
// any of the same name) and stores the account it gets. The error is the text to show; a
// previously stored account stays unless the token exchange succeeded.
Expected<PublicAccountProfile, std::string> authorize_with_password(SignInMode mode,
                                                                    nlohmann::json body,
                                                                    OnlineAccount& account);

// The account text is trimmed; the password is sent as given.
Expected<PublicAccountProfile, std::string> login_oxta_account_blocking(OnlineAccount& account,
                                                                        std::string_view account_id,
                                                                        std::string_view password);

// The user name and the e-mail address are trimmed; the user name needs 3 characters and the
// password 6 (Unicode characters, not bytes).
Expected<PublicAccountProfile, std::string> register_oxta_account_blocking(
    OnlineAccount& account, std::string_view username, std::string_view password,
    std::string_view email);

}  // namespace lf
