/*
 * Drives the HTTP client over real sockets against a fake service in the same process. A test
 * usually scripts a reply for a method and path, sends a request and then reads back what the fake
 * recorded, so scripts must be in place before the call. The cases cover reply decoding, headers,
 * error texts, redirects, where credentials may go, certificate checks, time-outs, stopping, size
 * limits and streamed bodies. The fixture starts the fake for each test and skips them all in
 * builds without the test service.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "online/http_agent.h"
#include "online/service_address.h"
#include "online/service_build.h"
#include "online/web_api.h"

namespace lf {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using testing::FakeService;
using testing::RecordedRequest;

// The two prefixes tell which wrapper reported a transport failure: api_send uses the first and
// account_send the second.
constexpr std::string_view kApiTransport = "无法连接授权服务器：";
constexpr std::string_view kAccountTransport = "网络连接失败: ";

// A source that fails does not stop a request: the post that uses it below still goes out, without
// an Authorization header.
const AccessTokenSource kSignedOut = []() -> Expected<std::string, std::string> {
  return unexpected(std::string("请先登录 Oxta 通行证账号"));
};

// Reply headers in order, as the fake takes them (a JSON object would merge equal names).
json headers(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  json list = json::array();
  for (const auto& [name, value] : pairs)
    list.push_back(json::array({name, value}));
  return list;
}

const AccessTokenSource kSignedIn = []() -> Expected<std::string, std::string> {
  return std::string("access-1");
};

// A listening loopback socket that never answers: connections complete in its backlog and
// then hear nothing. Closed, its port refuses connections.
class SilentListener {
 public:
  // The port in the address stays 0, so the system picks a free one and getsockname reads back
  // which. This keeps parallel test runs from colliding.
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Passed by pointer to getsockname, which reads it as the buffer size and writes back the
    // length used.
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(fd_, 8);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(); }
  // May be called more than once: a test can close early and the destructor calls it again.
  // Resetting fd_ to -1 prevents a second close of a number that may by then belong to another
  // descriptor.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Stays valid after close(), which the refused-connection test relies on.
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

class WebApiClient : public ::testing::Test {
 protected:
  // The skip is in SetUp, where it also keeps the test body from running. The body could not work
  // without the fake.
  void SetUp() override {
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    // fake_ is optional so that the service is built here, after the skip check, and no server is
    // started in a skipped run.
    fake_.emplace();
    // The override variable is then cleared, so that a value inherited from the environment cannot
    // send the requests elsewhere.
    fake_->use_as_service();
    ::unsetenv(kWebApiOverrideVariable.data());
  }

  // Valid once SetUp has passed the skip check, as the optional is empty before that.
  FakeService& fake() { return *fake_; }

  // Returns a copy, so requests made later do not appear in a list taken earlier.
  std::vector<RecordedRequest> sent() { return fake_->requests(); }

  std::optional<FakeService> fake_;
};

// An HTTP error status is still a successful result; failure is kept for exchanges that give no
// reply. A body that parses as JSON becomes the value, even when scripted as plain text as in the
// 401 row. Other text is wrapped, so word becomes {"raw":"word"}, and a missing body gives an
// empty raw.
TEST_F(WebApiClient, EveryStatusIsAReplyAndItsBodyIsReadAsJsonOrRaw) {
  const struct {
    json reply;
    std::uint16_t status;
    json value;
  } cases[] = {
      {{{"status", 200}, {"json", {{"items", json::array()}}}}, 200, {{"items", json::array()}}},
      {{{"status", 500}, {"json", {{"error", "服务器繁忙"}}}}, 500, {{"error", "服务器繁忙"}}},
      {{{"status", 200}, {"body", "word"}}, 200, {{"raw", "word"}}},
      {{{"status", 200}}, 200, {{"raw", ""}}},
      {{{"status", 404}, {"body_b64", "//79"}}, 404, {{"raw", ""}}},
      {{{"status", 401}, {"body", "{\"message\":\"未登录\"}"}}, 401, {{"message", "未登录"}}},
  };
  for (const auto& c : cases) {
    // Scripts the path without a query, although the request has one. The check after the loop
    // makes sure that the query was really sent.
    fake().script("GET", "/lumiframe-api/wallpapers", c.reply);
    const WebResult result = api_get("/wallpapers?category=nature", {});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->status, c.status) << c.reply.dump();
    EXPECT_EQ(result->value, c.value) << c.reply.dump();
  }
  EXPECT_EQ(sent().back().target, "/lumiframe-api/wallpapers?category=nature");
}

TEST_F(WebApiClient, JsonPostCarriesTheAgentTheJsonHeadersTheCompactBodyAndTheToken) {
  fake().script("POST", "/lumiframe-api/telemetry", {{"json", {{"ok", true}}}});
  const json body = {{"event", "app_open"}, {"platform", "linux"}, {"tags", {1, 2}}};
  ASSERT_TRUE(api_post_json("/telemetry", body, kSignedIn));
  ASSERT_TRUE(api_post_json("/telemetry", body, kSignedOut));
  ASSERT_TRUE(api_get("/telemetry", kSignedIn));  // unscripted: a 404 reply, still a reply

  // The fake records in order of arrival, so indexes 0 and 1 are the two posts and 2 is the GET.
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 3u);
  for (const RecordedRequest& request : {requests[0], requests[1]}) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.scheme, "https");
    EXPECT_EQ(request.header("User-Agent"), "Lumiframe/1.1.13");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // Compared as exact text, so added spaces or a different member order would fail.
    EXPECT_EQ(request.body, R"({"event":"app_open","platform":"linux","tags":[1,2]})");
    // An Expect header would ask the server for an interim reply before the body is sent, and
    // could delay the post.
    EXPECT_EQ(request.header("Expect"), std::nullopt);
    EXPECT_EQ(request.header("Cookie"), std::nullopt);
  }
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(requests[1].header("Authorization"), std::nullopt);
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_EQ(requests[2].header("Accept"), "application/json");
  // The GET has no body to describe, so it carries Accept alone of the two JSON headers.
  EXPECT_EQ(requests[2].header("Content-Type"), std::nullopt);
  EXPECT_EQ(requests[2].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(requests[2].body, "");
}

TEST_F(WebApiClient, AnOverriddenBaseElsewhereNeverAsksForOrGetsTheToken) {
  bool asked = false;
  // Wraps the token in a function that notes the call. This tells a token that was fetched and
  // then dropped from one that was not requested at all.
  const AccessTokenSource watched = [&]() -> Expected<std::string, std::string> {
    asked = true;
    return std::string("access-1");
  };
  // The override below ends in a slash and the request path starts with one. The scripted path
  // shows that they must join as a single slash.
  fake().script("GET", "/other/catalog", {{"json", json::object()}});
  ::setenv(kWebApiOverrideVariable.data(), (fake().plain_origin() + "/other/").c_str(), 1);
  const WebResult result = api_get("/catalog", watched);
  ::unsetenv(kWebApiOverrideVariable.data());
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(asked);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].scheme, "http");
  EXPECT_EQ(sent()[0].header("Authorization"), std::nullopt);
}

TEST_F(WebApiClient, AccountPostSendsItsHeadersWithoutAccept) {
  fake().script("POST", "/auth/login", {{"json", {{"code", 0}}}});
  // A redirect limit of 0, so a redirect from the login address would come back as the reply.
  HttpAgent agent = account_agent(0);
  WebRequest request{.url = auth_base_url() + "/login",
                     .headers = {{"Cookie", "oxta_auth_csrf=c1"}}};
  const WebResult result = post_json(agent, request, {{"account", "ann"}, {"password", " pw"}});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->value, json({{"code", 0}}));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // The account post adds the content type but, unlike the web API calls, no Accept header.
  EXPECT_EQ(requests[0].header("Accept"), std::nullopt);
  EXPECT_EQ(requests[0].header("Cookie"), "oxta_auth_csrf=c1");
  EXPECT_EQ(requests[0].header("User-Agent"), "Lumiframe/1.1.13");
  // The leading space of the password must arrive unchanged: nothing trims the fields.
  EXPECT_EQ(requests[0].body, R"({"account":"ann","password":" pw"})");
}

TEST_F(WebApiClient, TransportFailuresUseEachReadersText) {
  SilentListener closed;
  // Opening and then closing the listener yields a port that was just free and now refuses
  // connections.
  closed.close();
  const std::string nowhere = "https://127.0.0.1:" + std::to_string(closed.port()) + "/x";
  HttpAgent api = web_api_agent();
  HttpAgent account = account_agent(3);
  // The same address goes through both wrappers, so the prefix is all that is expected to differ.
  const auto via_api = api_send(api, {.url = nowhere});
  const auto via_account = account_send(account, {.url = nowhere});
  ASSERT_FALSE(via_api);
  ASSERT_FALSE(via_account);
  EXPECT_TRUE(via_api.error().starts_with(kApiTransport)) << via_api.error();
  // The cause must follow the prefix, so the text is longer than the prefix alone.
  EXPECT_GT(via_api.error().size(), kApiTransport.size());
  EXPECT_TRUE(via_account.error().starts_with(kAccountTransport)) << via_account.error();

  // Here the connection succeeds and the peer drops it without a reply. That counts as a transport
  // failure, just like a refused connection.
  fake().script("GET", "/hang-up", {{"hang_up", true}});
  const auto broken = account_send(account, {.url = fake().origin() + "/hang-up"});
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with(kAccountTransport)) << broken.error();
}

// Chains /c{case}/r1 -> /c{case}/r2 -> ... of `redirects` redirect replies, then a 200.
void script_chain(FakeService& fake, int chain, int redirects) {
  // With chain 2 and two redirects this scripts /c2/r1 to /c2/r2 to /c2/r3, the last answering 200
  // with {"end":2}. The number in the path keeps the chains of different rows apart.
  const std::string prefix = "/c" + std::to_string(chain) + "/r";
  for (int i = 1; i <= redirects; ++i) {
    fake.script("GET", prefix + std::to_string(i),
                {{"status", 302},
                 {"headers", headers({{"Location", prefix + std::to_string(i + 1)},
                                      {"Set-Cookie", "other=1; Path=/"},
                                      {"Set-Cookie", "oxta_auth_csrf=v" + std::to_string(i)}})},
                 {"body", "moved"}});
  }
  fake.script("GET", prefix + std::to_string(redirects + 1), {{"json", {{"end", chain}}}});
}

// The limit counts the redirect that breaks it: with 3, two redirects are followed and the third
// is an error, and with 1 the first already fails. Zero is a case of its own, where the redirect
// is handed back as an ordinary reply.
TEST_F(WebApiClient, ARedirectLimitOfNFollowsNMinusOneRedirects) {
  enum class Outcome { RedirectReturned, FollowedToTheEnd, TooManyRedirects };
  const struct {
    AgentSettings settings;
    int redirects;
    Outcome outcome;
  } cases[] = {
      {account_agent_settings(0), 1, Outcome::RedirectReturned},
      {account_agent_settings(3), 1, Outcome::FollowedToTheEnd},
      {account_agent_settings(3), 2, Outcome::FollowedToTheEnd},
      {account_agent_settings(3), 3, Outcome::TooManyRedirects},
      {web_api_agent_settings(), 4, Outcome::FollowedToTheEnd},
      {web_api_agent_settings(), 5, Outcome::TooManyRedirects},
      {account_agent_settings(1), 1, Outcome::TooManyRedirects},
  };
  int chain = 0;
  for (const auto& c : cases) {
    ++chain;
    script_chain(fake(), chain, c.redirects);
    // Starts the row with an empty record, so the request counts below belong to this chain alone.
    fake().clear();
    script_chain(fake(), chain, c.redirects);
    HttpAgent agent(c.settings);
    const std::string first = fake().origin() + "/c" + std::to_string(chain) + "/r1";
    const WebResult result = account_send(agent, {.url = first});
    const auto requests = sent();
    // Adds the limit and chain length to any failure in the switch, since the assertions there do
    // not name their row.
    SCOPED_TRACE("limit " + std::to_string(c.settings.redirect_limit) + ", " +
                 std::to_string(c.redirects) + " redirects");
    switch (c.outcome) {
      case Outcome::RedirectReturned:
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result->status, 302);
        EXPECT_EQ(result->value, json({{"raw", "moved"}}));
        EXPECT_EQ(requests.size(), 1u);
        break;
      case Outcome::FollowedToTheEnd:
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->value, json({{"end", chain}}));
        // One request for each redirect plus one for the final page.
        EXPECT_EQ(requests.size(), static_cast<std::size_t>(c.redirects + 1));
        break;
      case Outcome::TooManyRedirects:
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with(kAccountTransport)) << result.error();
        EXPECT_NE(result.error().find("redirect"), std::string::npos) << result.error();
        // With limit 3 and three redirects, r1, r2 and r3 are requested. The reply of r3 breaks
        // the limit, so r4 is not.
        EXPECT_EQ(requests.size(), static_cast<std::size_t>(c.redirects));
        break;
    }
  }
}

TEST_F(WebApiClient, ARedirectReturnedAsTheReplyKeepsItsHeaders) {
  script_chain(fake(), 1, 1);
  HttpAgent agent = account_agent(0);
  // Calls the agent directly because the checks below need the headers of the response, not just
  // its status and value.
  const auto response = agent.send({.url = fake().origin() + "/c1/r1"});
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->status, 302);
  // Names are matched without regard to case: the script says Location and Set-Cookie. Repeated
  // headers all come back in the order they were sent.
  EXPECT_EQ(header_values(response->headers, "location"), std::vector<std::string_view>{"/c1/r2"});
  EXPECT_EQ(header_values(response->headers, "SET-COOKIE"),
            (std::vector<std::string_view>{"other=1; Path=/", "oxta_auth_csrf=v1"}));
}

// After 301, 302 and 303 the body is dropped together with its Content-Type. 307 and 308 repeat
// the post as it was.
TEST_F(WebApiClient, RedirectsChangeAPostToAGetExceptFor307And308) {
  const struct {
    int status;
    std::string method;
    std::optional<std::string> body;
  } cases[] = {
      {301, "GET", ""},    {302, "GET", ""},    {303, "GET", ""},
      {307, "POST", "{}"}, {308, "POST", "{}"},
  };
  for (const auto& c : cases) {
    fake().clear();
    fake().script("POST", "/from", {{"status", c.status}, {"headers", {{"Location", "/to"}}}});
    // Scripted for the expected method alone, so a follow-up with the wrong one would not get the
    // landed reply.
    fake().script(c.method, "/to", {{"json", {{"landed", true}}}});
    HttpAgent agent = account_agent(3);
    const WebResult result = post_json(agent, {.url = fake().origin() + "/from"}, json::object());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->value, json({{"landed", true}})) << c.status;
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, c.method) << c.status;
    EXPECT_EQ(requests[1].body, c.body) << c.status;
    EXPECT_EQ(requests[1].header("Content-Type").has_value(), c.method == "POST") << c.status;
  }
}

// The first chain stays on the service and keeps its token on the second hop. The second chain
// moves to the plain http origin of the fake, where both the token and the cookie must be gone.
TEST_F(WebApiClient, CredentialsStayBehindWhenARedirectLeavesTheService) {
  fake().script("GET", "/lumiframe-api/same",
                {{"status", 302}, {"headers", {{"Location", "/lumiframe-api/here"}}}});
  fake().script("GET", "/lumiframe-api/here", {{"json", json::object()}});
  fake().script("GET", "/lumiframe-api/away",
                {{"status", 307}, {"headers", {{"Location", fake().plain_origin() + "/there"}}}});
  fake().script("GET", "/there", {{"json", json::object()}});
  ASSERT_TRUE(api_get("/same", kSignedIn));
  HttpAgent agent = web_api_agent();
  // Built by hand, and not through api_get, so that a Cookie header can be added next to the
  // token.
  WebRequest away = with_bearer({.url = api_base_url() + "/away"}, kSignedIn);
  away.headers.push_back({"Cookie", "session=s"});
  ASSERT_TRUE(api_send(agent, away));

  const auto requests = sent();
  // Two chains of two hops each: 0 and 1 belong to /same, 2 and 3 to /away.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].path, "/lumiframe-api/here");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer access-1");
  // Shows that the token was sent on the first hop, so its absence on the next one is due to the
  // redirect.
  EXPECT_EQ(requests[2].header("Authorization"), "Bearer access-1");
  EXPECT_EQ(requests[3].path, "/there");
  EXPECT_EQ(requests[3].scheme, "http");
  EXPECT_EQ(requests[3].header("Authorization"), std::nullopt);
  EXPECT_EQ(requests[3].header("Cookie"), std::nullopt);
}

// No redirect is involved here: the header is dropped from the very first request when the address
// is not of the service, even if the caller set it.
TEST_F(WebApiClient, AnAuthorizationHeaderNeverLeavesForAnotherHost) {
  fake().script("GET", "/elsewhere", {{"json", json::object()}});
  HttpAgent agent = account_agent(0);
  // Another port of the same host is another origin.
  const auto response = agent.send(
      {.url = fake().plain_origin() + "/elsewhere", .headers = {{"Authorization", "Bearer x"}}});
  ASSERT_TRUE(response) << response.error();
  // The request itself still goes out, just without the header.
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].header("Authorization"), std::nullopt);
}

// Covers both ways to a refused address: as the target of a redirect and as the address asked for.
// Plain http to the fake's own origin is accepted in other tests here, so these rows use a foreign
// host.
TEST_F(WebApiClient, OnlyHttpsAddressesAndRedirectsAreFollowed) {
  fake().script("GET", "/to-http",
                {{"status", 302}, {"headers", {{"Location", "http://api.example.test/x"}}}});
  fake().script("GET", "/to-file",
                {{"status", 302}, {"headers", {{"Location", "file:///etc/passwd"}}}});
  HttpAgent agent = web_api_agent();
  for (const std::string& url :
       {fake().origin() + "/to-http", fake().origin() + "/to-file",
        std::string("http://api.example.test/x"), std::string("ftp://127.0.0.1/x")}) {
    const auto response = agent.send({.url = url});
    ASSERT_FALSE(response) << url;
    EXPECT_NE(response.error().find("not https"), std::string::npos) << response.error();
  }
  // Just the two first hops reach the fake. The other two addresses fail before anything is sent
  // to it.
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(WebApiClient, TlsIsVerifiedAgainstTheTrustedAuthorities) {
  fake().script("GET", "/x", {{"json", json::object()}});
  HttpAgent agent = account_agent(0);
  // Reaches the fake by name, so its certificate has to be valid for localhost.
  const auto by_name =
      agent.send({.url = "https://localhost:" + std::to_string(fake().port()) + "/x"});
  EXPECT_TRUE(by_name) << by_name.error();

  // The process id keeps test runs at the same time from sharing the folder. The leading colons
  // select googletest's TempDir, as plain testing means lf::testing here.
  const auto untrusted_dir =
      std::filesystem::path(::testing::TempDir()) / ("untrusted-pki-" + std::to_string(::getpid()));
  // A second service with files of its own. It is not registered through use_as_service, so the
  // client has no reason to accept its certificate.
  FakeService untrusted(untrusted_dir.string());
  untrusted.script("GET", "/x", {{"json", json::object()}});
  const auto refused = agent.send({.url = untrusted.origin() + "/x"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("certificate"), std::string::npos) << refused.error();
  // The check must fail during the handshake, before the request is sent; an error after sending
  // would already have exposed its headers.
  EXPECT_TRUE(untrusted.requests().empty());
  std::filesystem::remove_all(untrusted_dir);
}

TEST_F(WebApiClient, TimeOutsBoundEachWaitButNotTheWholeExchange) {
  // Margins wide enough for a loaded machine or a sanitizer build: every gap of the trickle is
  // well inside the read time-out, and the trickle as a whole lasts longer than it.
  const AgentSettings quick{.connect_timeout = milliseconds(1000),
                            .read_timeout = milliseconds(1000),
                            .write_timeout = milliseconds(1000)};
  // 48 MiB, meant to be far more than the socket buffers take. A small body would be swallowed by
  // them, and the write would end without ever having to wait.
  const std::string big_body(std::size_t{48} << 20, 'x');
  SilentListener silent;
  // The trickle sends five pieces 300 ms apart, 1500 ms in all. That exceeds the 1000 ms read
  // time-out in total but not in any one gap, so it must succeed. The other rows contain one wait
  // longer than the limit and must fail. The silent peer accepts the connection but does not
  // answer the TLS handshake.
  const struct {
    std::string name;
    json reply;
    std::string url;
    std::string body;
    std::optional<std::string> failure;  // a part of the error text; none: a reply
  } cases[] = {
      {"slow head", {{"delay_ms", 5000}}, "", "", "read timed out"},
      {"stalled body", {{"stall_ms", 5000}, {"body", "late"}}, "", "", "read timed out"},
      {"trickle",
       {{"chunks", json::array({{{"data", "a"}, {"delay_ms", 300}},
                                {{"data", "b"}, {"delay_ms", 300}},
                                {{"data", "c"}, {"delay_ms", 300}},
                                {{"data", "d"}, {"delay_ms", 300}},
                                {{"data", "e"}, {"delay_ms", 300}}})}},
       "",
       "",
       std::nullopt},
      {"unread body",
       {{"skip_body_read", true}, {"delay_ms", 6000}},
       "",
       big_body,
       "write timed out"},
      {"silent peer", json::object(), "https://127.0.0.1:" + std::to_string(silent.port()) + "/t",
       "", "timeout"},
  };
  for (const auto& c : cases) {
    fake().script("POST", "/t", c.reply);
    HttpAgent agent(quick);
    const auto started = std::chrono::steady_clock::now();
    // An empty url in the row stands for the scripted path on the fake.
    const auto response = agent.send({.method = RequestMethod::Post,
                                      .url = c.url.empty() ? fake().origin() + "/t" : c.url,
                                      .body = c.body});
    const auto took = std::chrono::steady_clock::now() - started;
    // Shorter than the scripted delays of 5000 and 6000 ms, so a pass means that the client gave
    // up by itself and did not wait for the server.
    EXPECT_LT(took, std::chrono::milliseconds(4000)) << c.name;
    if (c.failure) {
      ASSERT_FALSE(response) << c.name;
      EXPECT_NE(response.error().find(*c.failure), std::string::npos)
          << c.name << ": " << response.error();
    } else {
      ASSERT_TRUE(response) << c.name << ": " << response.error();
      EXPECT_EQ(response->body, "abcde");
      // Proves that the reply really was spread out beyond the read time-out, so the row tests
      // what it claims.
      EXPECT_GT(took, std::chrono::milliseconds(1400)) << c.name;
    }
  }
}

TEST_F(WebApiClient, AStopRequestEndsAWaitingExchangeLongBeforeItsTimeOut) {
  fake().script("GET", "/stalled", {{"stall_ms", 8000}, {"body", "late"}});
  std::stop_source stop;
  // The read time-out is a full minute, so it cannot be what ends the exchange.
  HttpAgent agent({.connect_timeout = milliseconds(5000),
                   .read_timeout = milliseconds(60000),
                   .stop = stop.get_token()});
  std::thread stopper([&stop] {
    // Gives the request time to be sent and to start waiting for the stalled body.
    std::this_thread::sleep_for(milliseconds(300));
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  const auto response = agent.send({.url = fake().origin() + "/stalled"});
  const auto took = std::chrono::steady_clock::now() - started;
  // Joined before the first ASSERT: a failed ASSERT returns at once, and destroying a thread that
  // is still joinable ends the whole process.
  stopper.join();
  ASSERT_FALSE(response);
  EXPECT_NE(response.error().find("stopped"), std::string::npos) << response.error();
  // Below the 8000 ms stall as well, so neither the server nor the time-out can explain an end
  // this early.
  EXPECT_LT(took, milliseconds(6000));
}

// The limit is inclusive: a body of 100 bytes passes with a limit of 100 and fails with 99.
TEST_F(WebApiClient, RepliesAreBoundedInSize) {
  fake().script("GET", "/big", {{"body", std::string(100, 'x')}});
  AgentSettings small = account_agent_settings(0);
  small.reply_limit = 100;
  HttpAgent fits(small);
  EXPECT_TRUE(fits.send({.url = fake().origin() + "/big"}));
  small.reply_limit = 99;
  // A new agent for the new limit, built after the setting was changed.
  HttpAgent too_small(small);
  const auto refused = too_small.send({.url = fake().origin() + "/big"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("larger than 99 bytes"), std::string::npos) << refused.error();
}

// The redirect carries a body of its own, so the test would notice if it reached the sink:
// received would then begin with moved.
TEST_F(WebApiClient, ABodySinkGetsOnlyTheLastReplyOfARedirectChain) {
  fake().script("GET", "/asset",
                {{"status", 302}, {"headers", {{"Location", "/cdn/asset"}}}, {"body", "moved"}});
  fake().script(
      "GET", "/cdn/asset",
      {{"headers", {{"X-Size", "7"}}},
       {"chunks", json::array({{{"data", "pay"}}, {{"data", "load"}, {"delay_ms", 50}}})}});
  std::uint16_t status = 0;
  std::string size;
  std::string received;
  // Both callbacks return true to go on. on_head gets the status and headers, and on_chunk gets
  // the body piece by piece, which is why it appends and does not assign.
  const BodySink sink{.on_head =
                          [&](std::uint16_t s, const std::vector<HttpHeader>& headers) {
                            status = s;
                            const auto values = header_values(headers, "x-size");
                            size = values.empty() ? "" : std::string(values.front());
                            return true;
                          },
                      .on_chunk =
                          [&](std::string_view chunk) {
                            received.append(chunk);
                            return true;
                          }};
  HttpAgent agent = web_api_agent();
  const auto response = agent.send({.url = fake().origin() + "/asset"}, &sink);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(size, "7");
  EXPECT_EQ(received, "payload");
  // The body went to the sink and is not collected a second time in the response.
  EXPECT_EQ(response->body, "");

  // Returning false from on_head makes the send fail. on_chunk is left unset, as no body is to be
  // delivered after the refusal.
  const BodySink refusing{
      .on_head = [](std::uint16_t, const std::vector<HttpHeader>&) { return false; }};
  EXPECT_FALSE(agent.send({.url = fake().origin() + "/asset"}, &refusing));
}

}  // namespace
}  // namespace lf
