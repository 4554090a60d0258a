/*
 * Tests the account sign-in from its pure helpers up to complete logins and registrations against
 * a fake service. A flow sends three requests in order: authorize gives a cookie, the credentials
 * request returns a redirect address with a code, and the token request trades that code and the
 * PKCE verifier for tokens. The cookie, state, challenge and code link these steps, so the tests
 * compare them across the recorded requests. A successful flow ends by storing the account, with
 * its tokens kept out of the profile file; a failed one must leave the stored account as it was.
 */
#include "services/sign_in.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "account/memory_secret_store.h"
#include "fake_service.h"
#include "online/service_build.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::RecordedRequest;
using testing::TempDir;

// The outer spaces and the non-ASCII characters show that a password is sent exactly as typed,
// while account names are trimmed. The "pw-" part is what the failure test searches for in error
// texts.
constexpr std::string_view kPassword = " pw-秘密 ";

// Builds a list of [name, value] pairs instead of an object, because a reply may repeat a name
// such as Set-Cookie and an object would keep only one of them.
json headers(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  json list = json::array();
  for (const auto& [name, value] : pairs)
    list.push_back(json::array({name, value}));
  return list;
}

// An empty text passes, so callers check the length first.
bool is_lower_hex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

TEST(Pkce, TheS256ChallengeMatchesTheRfcVector) {
  // The challenge is the SHA-256 of the verifier in base64url without padding.
  EXPECT_EQ(s256_code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, EachFlowGetsAFreshVerifierOfTwoUuidsAndAFreshState) {
  const SignInSecrets first = make_sign_in_secrets();
  const SignInSecrets second = make_sign_in_secrets();
  for (const SignInSecrets& s : {first, second}) {
    // A UUID without hyphens has 32 digits. The verifier is one whole UUID and the first 20 digits
    // of a second, 52 in all, which lies within the 43 to 128 characters that PKCE allows.
    ASSERT_EQ(s.code_verifier.size(), 52u);
    ASSERT_EQ(s.state.size(), 32u);
    EXPECT_TRUE(is_lower_hex(s.code_verifier)) << s.code_verifier;
    EXPECT_TRUE(is_lower_hex(s.state)) << s.state;
    // Version 4 and the RFC 9562 variant in both UUIDs of the verifier and in the state.
    EXPECT_EQ(s.code_verifier[12], '4');
    // Digit 12 of a UUID is its version and digit 16 its variant, whose top bits 10 allow only 8,
    // 9, a or b. The second UUID starts at 32, so its digits are at 44 and 48.
    EXPECT_NE(std::string_view("89ab").find(s.code_verifier[16]), std::string_view::npos);
    EXPECT_EQ(s.code_verifier[44], '4');
    EXPECT_NE(std::string_view("89ab").find(s.code_verifier[48]), std::string_view::npos);
    EXPECT_EQ(s.state[12], '4');
    EXPECT_EQ(s.code_challenge, s256_code_challenge(s.code_verifier));
    // A 32-byte hash is 256 bits; at 6 bits per character that takes 43 characters once padding is
    // dropped.
    EXPECT_EQ(s.code_challenge.size(), 43u);
  }
  EXPECT_NE(first.code_verifier, second.code_verifier);
  EXPECT_NE(first.state, second.state);
}

TEST(AuthorizeUrl, CarriesThePkceParametersAndTheEscapedRedirectAddress) {
  // The redirect address is percent-encoded, and the spaces between scopes become plus signs.
  EXPECT_EQ(authorize_url("https://h/auth", "CH", "ST"),
            "https://h/auth/authorize?client_id=lumiframe-desktop"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A41888%2Fcallback&response_type=code"
            "&scope=openid+profile+email+offline_access&code_challenge=CH"
            "&code_challenge_method=S256&state=ST&prompt=login");
}

TEST(SignInCookie, TheFirstHeaderWithANonEmptyValueGivesIt) {
  // Header names match in any case, but the cookie name must match exactly and in full. Pieces are
  // split at semicolons and trimmed, so " oxta_auth_csrf= c-3 " gives c-3. A header whose value is
  // empty or not valid UTF-8 is passed over in favour of the next one.
  const struct {
    std::vector<HttpHeader> headers;
    std::optional<std::string> cookie;
  } cases[] = {
      {{{"Set-Cookie", "oxta_lang=zh; Path=/"},
        {"set-cookie", "oxta_auth_csrf=c-2; Path=/auth; HttpOnly"}},
       "c-2"},
      {{{"SET-COOKIE", " Path=/ ;  oxta_auth_csrf= c-3 ; oxta_auth_csrf=later"}}, "c-3"},
      {{{"Set-Cookie", "oxta_auth_csrf=; Path=/"}, {"Set-Cookie", "oxta_auth_csrf=c-4"}}, "c-4"},
      // The first matching piece of a header decides it, even when empty.
      {{{"Set-Cookie", "oxta_auth_csrf=; oxta_auth_csrf=x"}}, std::nullopt},
      {{{"Set-Cookie", "oxta_auth_csrf=\xff\xfe"}, {"Set-Cookie", "oxta_auth_csrf=c-5"}}, "c-5"},
      {{{"Set-Cookie", "oxta_auth_csrf=c-6"}, {"Set-Cookie", "oxta_auth_csrf=c-7"}}, "c-6"},
      {{{"Cookie", "oxta_auth_csrf=c-8"}, {"X-Set-Cookie", "oxta_auth_csrf=c-9"}}, std::nullopt},
      {{{"Set-Cookie", "OXTA_AUTH_CSRF=c-10"}, {"Set-Cookie", "xoxta_auth_csrf=c-11"}},
       std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The last case has no headers, so front() needs the guard.
    EXPECT_EQ(sign_in_cookie(c.headers), c.cookie)
        << (c.headers.empty() ? "" : c.headers.front().value);
  }
}

TEST(AuthorizationCode, IsTheFirstNonEmptyCodeOfTheQueryAsWritten) {
  // The query runs from the first "?" to the next "#". Each pair is split at its first "=", so
  // "code=a=b" gives "a=b", and the name must be exactly "code". Percent escapes are not decoded.
  // An empty value is skipped and a later code can still win.
  const struct {
    std::string_view url;
    std::optional<std::string> code;
  } cases[] = {
      {"http://127.0.0.1:41888/callback?code=abc", "abc"},
      {"http://127.0.0.1:41888/callback?state=s1&code=abc#code=frag", "abc"},
      {"http://x/cb?code=a%2Fb%3D", "a%2Fb%3D"},
      {"http://x/cb?code=&code=second", "second"},
      {"http://x/cb?code=a=b", "a=b"},
      {"http://x/cb?code&xcode=1&Code=2&code =3", std::nullopt},
      {"http://x/cb?state=1#code=abc", std::nullopt},
      {"http://x/cb#?code=abc", "abc"},  // the first "?" starts the query, wherever it is
      {"http://x/cb?code=", std::nullopt},
      {"http://x/cb/code=abc", std::nullopt},
      {"?code=1?2", "1?2"},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(authorization_code(c.url), c.code) << c.url;
}

// A reply of the authorize address that sets the sign-in cookie.
json authorize_reply(std::string cookie = "c-1") {
  // The cookie arrives on a redirect, so the client must read this reply itself and not follow
  // Location. Another cookie comes first, which makes the search go past a header that does not
  // match.
  return {{"status", 302},
          {"headers", headers({{"Location", "/auth/sign-in"},
                               {"Set-Cookie", "oxta_lang=zh; Path=/"},
                               {"Set-Cookie", "oxta_auth_csrf=" + cookie + "; Path=/auth"}})}};
}

// The default address has a parameter before the code and a fragment after it, so taking code-1
// out needs correct splitting on both sides.
json credentials_reply(
    std::string redirect_to = "http://127.0.0.1:41888/callback?state=s&code=code-1#done") {
  return {{"json", {{"code", 0}, {"redirect_to", redirect_to}}}};
}

json token_reply(json body) {
  return {{"json", std::move(body)}};
}

// expires_in is a lifetime in seconds; the stored account holds the moment of expiry instead.
const json kTokens = {
    {"access_token", "at-1"},
    {"refresh_token", "rt-1"},
    {"expires_in", 1800},
    {"user", {{"sub", "u-9"}, {"name", "小林"}, {"email", "lin@example.com"}, {"role", "ADMIN"}}}};

class SignIn : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so fake_ is still empty in
  // a skipped test. That is why it is an optional: the fake is created only in a build that can be
  // pointed at it.
  void SetUp() override {
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    fake_->use_as_service();
  }

  FakeService& fake() { return *fake_; }
  std::vector<RecordedRequest> sent() { return fake_->requests(); }

  // Scripts a complete successful flow. Both credential addresses get a reply, so one script
  // serves logins and registrations.
  void script_flow(json token = token_reply(kTokens)) {
    fake().script("GET", "/auth/authorize", authorize_reply());
    fake().script("POST", "/auth/login", credentials_reply());
    fake().script("POST", "/auth/register", credentials_reply());
    fake().script("POST", "/auth/token", std::move(token));
  }

  // Saved before the failing sign-ins, which must then leave it equal in every field.
  const StoredAccount earlier_account{.sub = "u-0",
                                      .name = "旧",
                                      .email = "old@example.com",
                                      .role = "USER",
                                      .accessToken = "at-0",
                                      .refreshToken = "rt-0",
                                      .expiresAt = unix_now_secs() + 7200};

  // Reads the raw file, so a test can see whether a token was written to it.
  std::string profile_file_text() { return testing::read_file(account_file); }

  std::optional<FakeService> fake_;
  // Order matters from here on: members are built from top to bottom, account_file needs dir, and
  // account is built from account_file and secrets. Destruction runs in reverse.
  TempDir dir;
  std::filesystem::path account_file = dir / "oxta_account.json";
  MemorySecretStore secrets;
  OnlineAccount account{account_file, secrets};
};

TEST_F(SignIn, ALoginRunsTheWholeFlowAndStoresTheAccount) {
  script_flow();
  // Taken before the flow so that the expiry, which depends on the clock, can be bounded from both
  // sides.
  const std::uint64_t before = unix_now_secs();
  const auto profile = login_oxta_account_blocking(account, "  lin@example.com\t", kPassword);
  ASSERT_TRUE(profile) << profile.error();
  EXPECT_EQ(*profile, (PublicAccountProfile{.loggedIn = true,
                                            .sub = "u-9",
                                            .name = "小林",
                                            .email = "lin@example.com",
                                            .role = "ADMIN"}));

  const auto requests = sent();
  // The indexing below needs all three requests, so a wrong count stops the test here.
  ASSERT_EQ(requests.size(), 3u);
  const RecordedRequest& authorize = requests[0];
  EXPECT_EQ(authorize.method, "GET");
  EXPECT_EQ(authorize.path, "/auth/authorize");
  EXPECT_EQ(authorize.body, "");
  EXPECT_EQ(authorize.header("Cookie"), std::nullopt);
  const std::string target = authorize.target;
  const std::string challenge_key = "&code_challenge=";
  // The challenge and state are random, so they are cut out of the recorded address by their known
  // lengths, 43 and 32. The "=" in the key keeps it from matching code_challenge_method.
  const auto challenge_at = target.find(challenge_key) + challenge_key.size();
  const std::string challenge = target.substr(challenge_at, 43);
  const std::string state = target.substr(target.find("&state=") + 7, 32);
  // Rebuilding the address from the two extracted values checks all its other parts at once. The
  // recorded target has no host, hence the bare "/auth".
  EXPECT_EQ(target, authorize_url("/auth", challenge, state));

  const RecordedRequest& login = requests[1];
  EXPECT_EQ(login.method, "POST");
  EXPECT_EQ(login.path, "/auth/login");
  // The cookie from the first reply goes back twice: in this header and as csrf_token in the body.
  EXPECT_EQ(login.header("Cookie"), "oxta_auth_csrf=c-1");
  EXPECT_EQ(login.header("Content-Type"), "application/json");
  const json login_body = json::parse(login.body.value());
  // The state and challenge must be the ones sent to authorize. The account is trimmed, while the
  // password keeps its spaces.
  EXPECT_EQ(login_body, json({{"account", "lin@example.com"},
                              {"password", kPassword},
                              {"client_id", "lumiframe-desktop"},
                              {"redirect_uri", "http://127.0.0.1:41888/callback"},
                              {"state", state},
                              {"code_challenge", challenge},
                              {"scope", "openid profile email offline_access"},
                              {"csrf_token", "c-1"}}));

  const RecordedRequest& token = requests[2];
  EXPECT_EQ(token.path, "/auth/token");
  EXPECT_EQ(token.header("Cookie"), std::nullopt);
  const json token_body = json::parse(token.body.value());
  const std::string verifier = token_body.value("code_verifier", "");
  // The verifier is random too, so it is checked through its hash, which must equal the challenge
  // sent in the first request. Only now does the verifier leave the program.
  EXPECT_EQ(s256_code_challenge(verifier), challenge);
  EXPECT_EQ(token_body, json({{"grant_type", "authorization_code"},
                              {"code", "code-1"},
                              {"client_id", "lumiframe-desktop"},
                              {"redirect_uri", "http://127.0.0.1:41888/callback"},
                              {"code_verifier", verifier}}));
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.scheme, "https");
    EXPECT_EQ(request.header("Authorization"), std::nullopt) << request.path;
    EXPECT_EQ(request.header("User-Agent"), "Lumiframe/1.1.13");
  }

  const auto stored = account.load();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->accessToken, "at-1");
  EXPECT_EQ(stored->refreshToken, "rt-1");
  // The expiry is some moment during the flow plus 1800 seconds, so it lies between the time
  // before plus 1800 and the time now plus 1800.
  EXPECT_GE(stored->expiresAt, before + 1800);
  EXPECT_LE(stored->expiresAt, unix_now_secs() + 1800);
  // One item in the secret store is enough for both tokens, and neither appears in the profile
  // file.
  EXPECT_EQ(secrets.item_count(), 1u);
  const std::string file = profile_file_text();
  EXPECT_EQ(file.find("at-1"), std::string::npos) << file;
  EXPECT_EQ(file.find("rt-1"), std::string::npos) << file;
  EXPECT_NE(file.find("\"name\": \"小林\""), std::string::npos) << file;
}

TEST_F(SignIn, ARegistrationPostsTheTrimmedNameAndEMailToTheRegisterAddress) {
  script_flow();
  const auto profile = register_oxta_account_blocking(account, " 小林子 ", "密码密码密码", " a@b ");
  ASSERT_TRUE(profile) << profile.error();
  EXPECT_TRUE(profile->loggedIn);
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/auth/register");
  const json body = json::parse(requests[1].body.value());
  EXPECT_EQ(body.at("username"), "小林子");
  EXPECT_EQ(body.at("password"), "密码密码密码");
  EXPECT_EQ(body.at("email"), "a@b");
  // A registration sends its name as "username"; the "account" key belongs to logins.
  EXPECT_FALSE(body.contains("account"));
}

TEST_F(SignIn, CredentialsThatFailTheLocalRulesSendNothing) {
  // Names are trimmed first, the ideographic space U+3000 included, so "  ab  " counts as 2.
  // Lengths are in characters, not bytes: "小林" is 2 characters in 6 bytes, and the five-character
  // password is 15 bytes, yet both are too short. Logins only require that neither value is empty.
  const struct {
    bool registering;
    std::string_view name;
    std::string_view password;
    std::string_view text;
  } cases[] = {
      {false, " \t\u3000 ", "pw", "请输入账号与密码"},
      {false, "lin", "", "请输入账号与密码"},
      {false, "", "pw", "请输入账号与密码"},
      {true, "小林", "123456", "用户名至少 3 位，密码至少 6 位"},
      {true, "  ab  ", "123456", "用户名至少 3 位，密码至少 6 位"},
      {true, "abc", "12345", "用户名至少 3 位，密码至少 6 位"},
      {true, "abc", "密码五个字", "用户名至少 3 位，密码至少 6 位"},
  };
  for (const auto& c : cases) {
    const auto result = c.registering
                            ? register_oxta_account_blocking(account, c.name, c.password, "e@x")
                            : login_oxta_account_blocking(account, c.name, c.password);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.text) << c.name;
  }
  EXPECT_TRUE(sent().empty());

  // Three ASCII letters and six characters of any width pass the rule.
  script_flow();
  // The empty e-mail address is no obstacle: the local rules look only at the name and the
  // password.
  EXPECT_TRUE(register_oxta_account_blocking(account, "abc", "密码六个字符", ""));
}

TEST_F(SignIn, EveryFailureSaysWhyAndKeepsTheEarlierAccount) {
  const json refused_token = {{"status", 400}, {"json", {{"error_description", "授权码已过期"}}}};
  // A login succeeds only with a good HTTP status and a numeric code of exactly 0: "0" as text,
  // 0.5, and status 401 with code 0 all fail. The service's message is passed on even when empty;
  // a fixed text stands in when there is none. For tokens, error_description comes before message,
  // and one that is not text leads straight to the fixed text. An empty expected text is literal
  // except in the two hang-up cases.
  const struct {
    std::string_view what;
    json authorize;
    json login;
    json token;
    std::string text;
  } cases[] = {
      {"authorize refused",
       {{"status", 500}},
       credentials_reply(),
       token_reply(kTokens),
       "无法连接 Oxta 认证中心: HTTP 500"},
      {"authorize hangs up", {{"hang_up", true}}, credentials_reply(), token_reply(kTokens), ""},
      {"no cookie",
       {{"status", 302}, {"headers", headers({{"Set-Cookie", "other=1"}})}},
       credentials_reply(),
       token_reply(kTokens),
       "未能获取认证会话令牌，请稍后重试"},
      {"code as text",
       authorize_reply(),
       {{"json", {{"code", "0"}, {"redirect_to", "?code=1"}}}},
       token_reply(kTokens),
       "认证失败，请核对账号信息"},
      {"code fractional",
       authorize_reply(),
       {{"json", {{"code", 0.5}, {"message", "频繁"}}}},
       token_reply(kTokens),
       "频繁"},
      {"refused with message",
       authorize_reply(),
       {{"status", 401}, {"json", {{"code", 0}, {"message", "账号或密码错误"}}}},
       token_reply(kTokens),
       "账号或密码错误"},
      {"refused with empty message",
       authorize_reply(),
       {{"json", {{"code", 1}, {"message", ""}}}},
       token_reply(kTokens),
       ""},
      {"missing redirect",
       authorize_reply(),
       {{"json", {{"code", 0}, {"redirect_to", 5}}}},
       token_reply(kTokens),
       "认证服务未返回授权码"},
      {"no code", authorize_reply(), credentials_reply("http://127.0.0.1:41888/callback?code="),
       token_reply(kTokens), "回调地址缺少授权码"},
      {"token refused with description", authorize_reply(), credentials_reply(), refused_token,
       "授权码已过期"},
      {"token refused with message",
       authorize_reply(),
       credentials_reply(),
       {{"status", 401}, {"json", {{"message", "客户端无效"}}}},
       "客户端无效"},
      {"token refused, description not text",
       authorize_reply(),
       credentials_reply(),
       {{"status", 400}, {"json", {{"error_description", nullptr}, {"message", "m"}}}},
       "签发登录令牌失败"},
      {"token refused plainly",
       authorize_reply(),
       credentials_reply(),
       {{"status", 500}, {"body", "oops"}},
       "签发登录令牌失败"},
      {"token hangs up", authorize_reply(), credentials_reply(), {{"hang_up", true}}, ""},
  };
  // There must be an account to lose, otherwise the last check in the loop would prove nothing.
  ASSERT_TRUE(account.save(earlier_account));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the replies and recorded requests of the previous case before its own are scripted.
    fake().clear();
    fake().script("GET", "/auth/authorize", c.authorize);
    fake().script("POST", "/auth/login", c.login);
    fake().script("POST", "/auth/token", c.token);
    const auto result = login_oxta_account_blocking(account, "lin", kPassword);
    ASSERT_FALSE(result);
    // After a hang-up only the prefix is fixed; the rest describes the transport error and may
    // vary.
    if (c.what == "authorize hangs up") {
      EXPECT_TRUE(result.error().starts_with("无法连接 Oxta 认证中心: ")) << result.error();
    } else if (c.what == "token hangs up") {
      EXPECT_TRUE(result.error().starts_with("网络连接失败: ")) << result.error();
    } else {
      EXPECT_EQ(result.error(), c.text);
    }
    EXPECT_EQ(result.error().find("pw-"), std::string::npos) << result.error();
    EXPECT_EQ(account.load(), earlier_account);
  }
}

TEST_F(SignIn, TheTokenReplyFillsTheAccountWithItsDefaults) {
  // The lifetime falls back to 900 seconds when expires_in is missing, text or negative, and the
  // role to USER when it is missing or not text. A user that is not an object is ignored. Without
  // an access token the reply is still stored, but the profile counts as logged out. The last case
  // has the largest 64-bit lifetime.
  const struct {
    json reply;
    StoredAccount expected;  // expiresAt: the lifetime in seconds
    bool logged_in;
  } cases[] = {
      {{{"access_token", "a"}}, {.role = "USER", .accessToken = "a", .expiresAt = 900}, true},
      {{{"refresh_token", "r"}, {"expires_in", 60}, {"user", {{"name", "n"}}}},
       {.name = "n", .role = "USER", .refreshToken = "r", .expiresAt = 60},
       false},
      {{{"access_token", "a"}, {"expires_in", "3600"}, {"user", "nobody"}},
       {.role = "USER", .accessToken = "a", .expiresAt = 900},
       true},
      {{{"access_token", "a"}, {"expires_in", -5}, {"user", {{"sub", 1}, {"role", nullptr}}}},
       {.role = "USER", .accessToken = "a", .expiresAt = 900},
       true},
      {{{"access_token", "a"}, {"expires_in", 18446744073709551615u}},
       {.role = "USER", .accessToken = "a", .expiresAt = 18446744073709551615u},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    fake().clear();
    script_flow(token_reply(c.reply));
    const std::uint64_t before = unix_now_secs();
    const auto profile = login_oxta_account_blocking(account, "lin", kPassword);
    ASSERT_TRUE(profile) << profile.error();
    EXPECT_EQ(profile->loggedIn, c.logged_in);
    if (!c.logged_in) {
      // A logged-out profile is entirely empty, even though the name "n" has been stored.
      EXPECT_EQ(*profile, PublicAccountProfile{});
    }
    const auto stored = account.load();
    ASSERT_TRUE(stored);
    StoredAccount expected = c.expected;
    // The exact expiry cannot be known in advance, so the stored one is copied in; the comparison
    // then covers the other fields, and the bounds below check the time.
    expected.expiresAt = stored->expiresAt;
    EXPECT_EQ(*stored, expected);
    // Saturating addition is needed for the largest lifetime: a plain sum would wrap to a small
    // number, while here both bounds stay at the maximum and the stored value must equal it.
    EXPECT_GE(stored->expiresAt, saturating_add(before, c.expected.expiresAt));
    EXPECT_LE(stored->expiresAt, saturating_add(unix_now_secs(), c.expected.expiresAt));
  }
}

TEST_F(SignIn, WithoutAKeyringTheSignInFailsAndWritesNothing) {
  script_flow();
  // The network part still succeeds, so the failure comes from saving. A profile file without its
  // tokens must not be left behind.
  secrets.set_mode(MemorySecretStore::Mode::Unreachable);
  const auto result = login_oxta_account_blocking(account, "lin", kPassword);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("调用 macOS 钥匙串失败: ")) << result.error();
  EXPECT_FALSE(std::filesystem::exists(account_file));

  // Here the store can be reached but refuses the write, which gives a different, fixed error
  // text. The scripted replies serve this second attempt as well.
  secrets.set_mode(MemorySecretStore::Mode::RefusingWrites);
  const auto refused = login_oxta_account_blocking(account, "lin", kPassword);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "写入 macOS Keychain 失败");
  EXPECT_FALSE(std::filesystem::exists(account_file));
}

// The fake's own account service: it issues the cookie, checks it and the PKCE pair, and
// refuses what a real service would.
TEST_F(SignIn, TheAccountServiceOfTheFakeAcceptsTheFlowAndRefusesBadCredentials) {
  // Nothing is scripted in this test, so the replies come from the fake's own logic.
  const auto wrong = login_oxta_account_blocking(account, "lin", "not it");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), "账号或密码错误");

  const auto registered =
      register_oxta_account_blocking(account, "新用户", "secret-六位以上", "new@example.com");
  ASSERT_TRUE(registered) << registered.error();
  EXPECT_EQ(registered->name, "新用户");
  EXPECT_EQ(registered->email, "new@example.com");
  EXPECT_EQ(registered->role, "USER");

  const auto again = register_oxta_account_blocking(account, "新用户", "secret-六位以上", "x");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "用户名已被占用");
  // The refused second registration must not disturb the account stored by the first.
  EXPECT_EQ(account.profile(), *registered);

  // A known user can sign in by e-mail address; the profile then shows the user name, and this
  // account replaces the registered one.
  const auto lin = login_oxta_account_blocking(account, "lin@example.com", "correct horse 1");
  ASSERT_TRUE(lin) << lin.error();
  EXPECT_EQ(lin->name, "lin");
  EXPECT_EQ(account.profile(), *lin);
}

}  // namespace
}  // namespace lf
