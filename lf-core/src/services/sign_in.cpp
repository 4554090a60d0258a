/*
 * Signs a user in with a password by walking through an OAuth authorization code flow with PKCE,
 * without a browser. One set of fresh secrets and one agent serve three requests: authorize gives
 * a cookie, the credentials with that cookie give a code, and the code with the verifier gives the
 * tokens. Each step needs the result of the one before, and the first failure ends the flow with a
 * text to show. Nothing is stored until the last reply has been turned into an account. Login and
 * registration differ only in their input checks, their body fields and the path of the second
 * request.
 */
#include "services/sign_in.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "account/stored_account.h"
#include "account/token_refresh.h"
#include "json/reply_members.h"
#include "online/service_address.h"
#include "online/web_api.h"
#include "update/sha256.h"
#include "util/unicode_text.h"
#include "util/utf8.h"
#include "util/uuid.h"

namespace lf {

namespace {

// RFC 7636 asks for 43 to 128 characters. One UUID has only 32 hex digits, so two are joined and
// cut to this length.
constexpr std::size_t kCodeVerifierLength = 52;
constexpr std::size_t kMinUsernameChars = 3;
constexpr std::size_t kMinPasswordChars = 6;

constexpr std::string_view kMissingCredentials = "请输入账号与密码";
constexpr std::string_view kRegisterTooShort = "用户名至少 3 位，密码至少 6 位";
constexpr std::string_view kAuthorizeFailed = "无法连接 Oxta 认证中心: ";
constexpr std::string_view kNoSignInCookie = "未能获取认证会话令牌，请稍后重试";
constexpr std::string_view kCredentialsRefused = "认证失败，请核对账号信息";
constexpr std::string_view kNoRedirect = "认证服务未返回授权码";
constexpr std::string_view kNoCode = "回调地址缺少授权码";
constexpr std::string_view kTokenRefused = "签发登录令牌失败";
constexpr std::string_view kDefaultRole = "USER";

// The URL-safe alphabet without "=" padding, as PKCE requires for the challenge. A 32-byte digest
// makes ten full groups, 40 characters, and its last two bytes add three more, 43 in all, which is
// also what the reserve works out: (32 * 4 + 2) / 3 = 43.
std::string base64url_unpadded(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (const int shift : {18, 12, 6, 0})
      text.push_back(kAlphabet[(group >> shift) & 0x3F]);
  }
  // One byte left over gives two characters and two bytes give three, the missing low bits being
  // zero. The single byte 0xFF becomes "_w".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    text.push_back(kAlphabet[(group >> 18) & 0x3F]);
    text.push_back(kAlphabet[(group >> 12) & 0x3F]);
    if (rest == 2) text.push_back(kAlphabet[(group >> 6) & 0x3F]);
  }
  return text;
}

// ":" then "/" escaped, the only characters of the redirect address that need it.
std::string encoded_redirect_uri() {
  std::string encoded;
  // A redirect address that gains a character such as "?", "&" or "%" needs another case here, or
  // the authorize query would be read wrongly.
  for (const char c : kSignInRedirectUri) {
    if (c == ':') {
      encoded += "%3A";
    } else if (c == '/') {
      encoded += "%2F";
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// Code points of well-formed UTF-8 (every text that came through JSON is).
std::size_t character_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Empty pieces are kept: "a;;b" gives three, and an empty text gives one empty piece. The pieces
// are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

std::string_view credentials_path(SignInMode mode) {
  return mode == SignInMode::Login ? "/login" : "/register";
}

// The agent is used directly because the cookie is in the response headers, which WebReply does
// not carry.
Expected<std::string, std::string> fetch_sign_in_cookie(HttpAgent& agent,
                                                        const SignInSecrets& secrets) {
  WebRequest request{.method = RequestMethod::Get,
                     .url = authorize_url(auth_base_url(), secrets.code_challenge, secrets.state)};
  auto response = agent.send(std::move(request));
  if (!response) return unexpected(std::string(kAuthorizeFailed) + response.error());
  // A redirect counts as success. The agent does not follow it, so the headers read below are
  // those of the authorize response itself.
  if (response->status >= 400)
    return unexpected(std::string(kAuthorizeFailed) + "HTTP " + std::to_string(response->status));
  auto cookie = sign_in_cookie(response->headers);
  if (!cookie) return unexpected(std::string(kNoSignInCookie));
  return std::move(*cookie);
}

// The body arrives with the user's own fields, and the flow's fields are added over any of the
// same name. It must be an object, since assigning a member by key throws on an array or a text.
// The cookie value goes out twice, as "csrf_token" in the body and in the Cookie header. The code
// is then cut out of the address in "redirect_to", which is never visited.
Expected<std::string, std::string> post_credentials(HttpAgent& agent, SignInMode mode,
                                                    nlohmann::json body,
                                                    const SignInSecrets& secrets,
                                                    const std::string& cookie) {
  body["client_id"] = kAccountClientId;
  body["redirect_uri"] = kSignInRedirectUri;
  body["state"] = secrets.state;
  body["code_challenge"] = secrets.code_challenge;
  body["scope"] = kSignInScope;
  body["csrf_token"] = cookie;
  WebRequest request{.method = RequestMethod::Post,
                     .url = auth_base_url() + std::string(credentials_path(mode)),
                     .headers = {{"Cookie", std::string(kSignInCookieName) + "=" + cookie}}};
  auto reply = post_json(agent, std::move(request), body);
  if (!reply) return unexpected(std::move(reply).error());

  if (reply->status != 200 || !json::integer_member_equals(reply->value, "code", 0))
    return unexpected(json::message_or(reply->value, kCredentialsRefused));
  const auto redirect_to = json::text_member(reply->value, "redirect_to");
  if (!redirect_to) return unexpected(std::string(kNoRedirect));
  auto code = authorization_code(*redirect_to);
  if (!code) return unexpected(std::string(kNoCode));
  return std::move(*code);
}

std::string token_refusal_text(const nlohmann::json& reply) {
  // The key is chosen by presence alone. If "error_description" is there but gives no text, the
  // default is used and "message" is not tried.
  const char* key =
      json::find_member(reply, "error_description") != nullptr ? "error_description" : "message";
  return json::text_member(reply, key).value_or(std::string(kTokenRefused));
}

// The account of a token reply of status 200 received at `now`.
StoredAccount signed_in_account(const nlohmann::json& reply, std::uint64_t now) {
  const nlohmann::json* user = json::find_member(reply, "user");
  // This empty object stands in when the reply has no "user", so the lookups below fall back to
  // empty texts and the default role. It is a named local because the profile reference may point
  // to it until the account is built.
  const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json& profile = user != nullptr ? *user : none;
  StoredAccount account{
      .sub = json::text_member(profile, "sub").value_or(""),
      .name = json::text_member(profile, "name").value_or(""),
      .email = json::text_member(profile, "email").value_or(""),
      .role = json::text_member(profile, "role").value_or(std::string(kDefaultRole))};
  return refreshed_account(std::move(account), reply, now);
}

// The verifier leaves the program for the first time here. The service hashes it and compares the
// result with the challenge sent earlier, so the secrets must be those used for the authorize
// request. The redirect address must also match the earlier one.
Expected<StoredAccount, std::string> exchange_code(HttpAgent& agent, const std::string& code,
                                                   const SignInSecrets& secrets) {
  const nlohmann::json body = {{"grant_type", "authorization_code"},
                               {"code", code},
                               {"client_id", kAccountClientId},
                               {"redirect_uri", kSignInRedirectUri},
                               {"code_verifier", secrets.code_verifier}};
  WebRequest request{.method = RequestMethod::Post, .url = auth_base_url() + "/token"};
  auto reply = post_json(agent, std::move(request), body);
  if (!reply) return unexpected(std::move(reply).error());
  if (reply->status != 200) return unexpected(token_refusal_text(reply->value));
  // The clock is read after the reply has arrived, so the time given to the account is that of
  // receipt, not of sending.
  return signed_in_account(reply->value, unix_now_secs());
}

}  // namespace

// The hash covers the characters of the verifier as text, not the bytes its hex digits stand for,
// because the service hashes the text it receives.
std::string s256_code_challenge(std::string_view code_verifier) {
  Sha256 digest;
  digest.update(code_verifier);
  return base64url_unpadded(digest.finish());
}

SignInSecrets make_sign_in_secrets() {
  std::string verifier = uuid_simple_text(random_uuid_v4()) + uuid_simple_text(random_uuid_v4());
  // The cut has to come before the challenge is computed: a challenge of the full 64 characters
  // would not match the verifier sent later.
  verifier.resize(kCodeVerifierLength);
  std::string challenge = s256_code_challenge(verifier);
  return SignInSecrets{.code_verifier = std::move(verifier),
                       .code_challenge = std::move(challenge),
                       .state = uuid_simple_text(random_uuid_v4())};
}

// The challenge and the state are inserted unescaped. That holds for the base64url and hex texts
// of make_sign_in_secrets; other values would have to be escaped by the caller. The "+" signs in
// the scope stand for spaces.
std::string authorize_url(std::string_view auth_base, std::string_view code_challenge,
                          std::string_view state) {
  std::string url(auth_base);
  url += "/authorize?client_id=";
  url += kAccountClientId;
  url += "&redirect_uri=" + encoded_redirect_uri();
  url += "&response_type=code&scope=openid+profile+email+offline_access&code_challenge=";
  url += code_challenge;
  url += "&code_challenge_method=S256&state=";
  url += state;
  url += "&prompt=login";
  return url;
}

// Looks through the Set-Cookie headers in order and takes the first non-empty value. Each is cut
// at ";", so a header of the cookie name, "=abc; Path=/" gives "abc". The name is matched with its
// case.
std::optional<std::string> sign_in_cookie(const std::vector<HttpHeader>& headers) {
  const std::string prefix = std::string(kSignInCookieName) + "=";
  for (const std::string_view value : header_values(headers, "set-cookie")) {
    // The value is later placed in a JSON body, which cannot hold bytes that are not UTF-8.
    if (!is_valid_utf8(value)) continue;
    for (const std::string_view piece : split(value, ';')) {
      const std::string_view trimmed = trim_unicode_white_space(piece);
      if (!trimmed.starts_with(prefix)) continue;
      const std::string_view cookie = trim_unicode_white_space(trimmed.substr(prefix.size()));
      if (!cookie.empty()) return std::string(cookie);
      // An empty value ends the search in this header only; a later Set-Cookie header may still
      // supply the cookie.
      break;
    }
  }
  return std::nullopt;
}

// Takes the first non-empty "code" of the query, so "cb?x=1&code=ab#top" gives "ab". The fragment
// is cut off first, or it would become part of the last value. The name must match in full, and
// the value is returned without percent-decoding.
std::optional<std::string> authorization_code(std::string_view redirect_url) {
  const std::size_t question = redirect_url.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = redirect_url.substr(question + 1);
  query = query.substr(0, query.find('#'));
  for (const std::string_view piece : split(query, '&')) {
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos || piece.substr(0, equals) != "code") continue;
    const std::string_view value = piece.substr(equals + 1);
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

Expected<PublicAccountProfile, std::string> authorize_with_password(SignInMode mode,
                                                                    nlohmann::json body,
                                                                    OnlineAccount& account) {
  const SignInSecrets secrets = make_sign_in_secrets();
  // One agent for the whole flow; it follows no redirect.
  HttpAgent agent = account_agent(0);
  auto cookie = fetch_sign_in_cookie(agent, secrets);
  if (!cookie) return unexpected(std::move(cookie).error());
  auto code = post_credentials(agent, mode, std::move(body), secrets, *cookie);
  if (!code) return unexpected(std::move(code).error());
  auto signed_in = exchange_code(agent, *code, secrets);
  if (!signed_in) return unexpected(std::move(signed_in).error());
  // A failed save returns here, so the caller is never told of a sign-in that was not stored.
  LF_TRY(account.save(*signed_in));
  return public_profile(*signed_in);
}

Expected<PublicAccountProfile, std::string> login_oxta_account_blocking(OnlineAccount& account,
                                                                        std::string_view account_id,
                                                                        std::string_view password) {
  // Only the account name is trimmed. Spaces can belong to a password, so it is sent as typed, and
  // one made of spaces alone passes the check.
  const std::string_view trimmed = trim_unicode_white_space(account_id);
  if (trimmed.empty() || password.empty()) return unexpected(std::string(kMissingCredentials));
  return authorize_with_password(SignInMode::Login, {{"account", trimmed}, {"password", password}},
                                 account);
}

Expected<PublicAccountProfile, std::string> register_oxta_account_blocking(
    OnlineAccount& account, std::string_view username, std::string_view password,
    std::string_view email) {
  const std::string_view trimmed_name = trim_unicode_white_space(username);
  // Lengths are counted in characters: a name of three Chinese characters passes, while "ab " is
  // trimmed to two and refused. The password is counted untrimmed, and the email is not checked,
  // so it may be sent empty.
  if (character_count(trimmed_name) < kMinUsernameChars ||
      character_count(password) < kMinPasswordChars) {
    return unexpected(std::string(kRegisterTooShort));
  }
  return authorize_with_password(SignInMode::Register,
                                 {{"username", trimmed_name},
                                  {"password", password},
                                  {"email", trim_unicode_white_space(email)}},
                                 account);
}

}  // namespace lf
