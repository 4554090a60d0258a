/*
 * Checks, mostly with tables of inputs and expected results, how the web layer reads replies,
 * picks error texts, builds base addresses, judges and resolves addresses, and attaches a bearer
 * token. The tests call these functions directly and send no request. Where a result depends on
 * the environment, a ScopedEnv is held while the function runs; where it depends on the build, the
 * expected value is derived from the build's own settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "online/http_agent.h"
#include "online/service_address.h"
#include "online/service_build.h"
#include "online/web_address.h"
#include "online/web_api.h"

namespace lf {
namespace {

using nlohmann::json;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may overwrite the text that getenv
  // returned. A null value removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty when the variable was not set before, which the destructor must tell apart from one set
  // to empty text.
  std::optional<std::string> old_;
};

// A depth of 2 gives "[[]]". The depth must not be negative, since the cast would turn it into a
// huge length.
std::string nested_arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The status has no say in parsing: a 500 with JSON is parsed, a 200 with plain text is wrapped.
// Text after a complete value makes the whole body raw, invalid UTF-8 leaves raw empty, and "null"
// stays a JSON null. Nesting of 128 levels is parsed, 129 is not.
TEST(WebReply, EveryStatusIsReadAndBodiesThatAreNotJsonBecomeRaw) {
  const struct {
    std::uint16_t status;
    std::string body;
    json value;
  } cases[] = {
      {500, R"({"error":"服务器繁忙"})", {{"error", "服务器繁忙"}}},
      {200, "hello", {{"raw", "hello"}}},
      {200, "", {{"raw", ""}}},
      {200, "\xff\xfe{}", {{"raw", ""}}},
      {404, " [1,2] \n", json::array({1, 2})},
      {200, R"({"a":1} trailing)", {{"raw", R"({"a":1} trailing)"}}},
      {302, "null", nullptr},
      {200, nested_arrays(128), json::parse(nested_arrays(128))},
      {200, nested_arrays(129), {{"raw", nested_arrays(129)}}},
  };
  for (const auto& c : cases) {
    const WebReply reply = read_reply(WebResponse{.status = c.status, .body = c.body});
    EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 40);
    EXPECT_EQ(reply.value, c.value) << c.body.substr(0, 40);
  }
}

// An "error" key decides the result even when it is not text: {"error": null, "message": "m"}
// gives the default, not "m". An empty message still counts as text.
TEST(ApiErrorMessage, ErrorFirstThenMessageWhenTextElseDefault) {
  const struct {
    json value;
    std::string expected;
  } cases[] = {
      {{{"error", "e"}, {"message", "m"}}, "e"},
      {{{"message", "m"}}, "m"},
      {{{"error", nullptr}, {"message", "m"}}, "默认"},
      {{{"error", 3}}, "默认"},
      {json::array({"error"}), "默认"},
      {{{"message", ""}}, ""},
      {{{"raw", "x"}}, "默认"},
      {"error", "默认"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api_error_message(c.value, "默认"), c.expected) << c.value.dump();
  }
}

TEST(ServiceAddress, BasesHangOffTheServiceHost) {
  const ScopedEnv port(kTestServicePortVariable.data(), "8443");
  // The port variable is set in both builds, so outside a test build this also proves that it is
  // ignored.
  const std::string origin =
      kServiceTestBuild ? "https://127.0.0.1:8443" : "https://" + std::string(kServiceHost);
  EXPECT_EQ(service_origin(), origin);
  EXPECT_EQ(auth_base_url(), origin + "/auth");
  EXPECT_EQ(feedback_base_url(), origin + "/api/v1/inquiry/feedback");
  EXPECT_EQ(api_base_url_for(nullptr), origin + "/lumiframe-api");
}

// A number just outside 1 to 65535, a leading zero, a space or a stray letter leaves the service
// host without a port.
TEST(ServiceAddress, TheTestPortIsReadOnlyInATestBuildAndOnlyWhenItIsAPort) {
  for (const char* value : {"0", "65536", "12a", "", "080", " 1"}) {
    const ScopedEnv port(kTestServicePortVariable.data(), value);
    EXPECT_EQ(service_origin(), "https://" + std::string(kServiceHost)) << value;
  }
  const ScopedEnv port(kTestServicePortVariable.data(), "65535");
  EXPECT_EQ(service_origin().ends_with(":65535"), kServiceTestBuild);
}

// A refused override gives the built-in address instead of an error. Trailing slashes are dropped
// as well as outer blanks, so a path can be appended without doubling the slash.
TEST(ApiBaseUrl, OverrideIsTrimmedAndUsedOnlyWhenItIsAPermittedAddress) {
  const std::string builtin = api_base_url_for(nullptr);
  const bool loopback_http = loopback_http_policy() == LoopbackHttp::Allowed;
  const struct {
    const char* value;
    std::string expected;
  } cases[] = {
      {"  https://api.example.test/base///  ", "https://api.example.test/base"},
      {"\t https://api.example.test/\n", "https://api.example.test"},
      {"///", builtin},
      {"  \u3000 ", builtin},
      {"https://api.example.test/\xff", builtin},
      {"http://api.example.test/base", builtin},
      {"ftp://api.example.test/base", builtin},
      {"https://", builtin},
      {"https://api.example.test/a b", builtin},
      {"http://127.0.0.1:9/x/", loopback_http ? "http://127.0.0.1:9/x" : builtin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api_base_url_for(c.value), c.expected) << c.value;
  }
  const ScopedEnv override_value(kWebApiOverrideVariable.data(), " https://api.example.test// ");
  EXPECT_EQ(api_base_url(), "https://api.example.test");
}

TEST(AgentSettings, TimeOutsAndRedirectLimitsOfBothAgents) {
  using std::chrono::seconds;
  const struct {
    AgentSettings settings;
    seconds connect, read, write;
    std::uint32_t redirects;
  } cases[] = {
      {web_api_agent_settings(), seconds(8), seconds(18), seconds(12), 5},
      {account_agent_settings(0), seconds(10), seconds(20), seconds(15), 0},
      {account_agent_settings(3), seconds(10), seconds(20), seconds(15), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.settings.connect_timeout, c.connect);
    EXPECT_EQ(c.settings.read_timeout, c.read);
    EXPECT_EQ(c.settings.write_timeout, c.write);
    EXPECT_EQ(c.settings.redirect_limit, c.redirects);
  }
  // Proves that the agents really carry the settings checked above, including the redirect limit
  // passed in.
  EXPECT_EQ(web_api_agent().settings(), web_api_agent_settings());
  EXPECT_EQ(account_agent(3).settings(), account_agent_settings(3));
  EXPECT_EQ(user_agent(), "Lumiframe/1.1.13");
}

TEST(WebAddress, OnlyHttpsOrLoopbackHttpWhereAllowed) {
  const struct {
    const char* url;
    bool refused_policy;
    bool allowed_policy;
  } cases[] = {
      {"https://api.example.test/x", true, true},
      {"HTTPS://API.example.test", true, true},
      {"http://api.example.test/x", false, false},
      {"http://127.0.0.1:8080/x", false, true},
      {"http://127.5.0.1/x", false, true},
      {"http://localhost/x", false, true},
      {"http://[::1]:80/", false, true},
      {"http://127.0.0.1.example.test/", false, false},
      {"http://localhost.example.test/", false, false},
      {"ftp://127.0.0.1/", false, false},
      {"file:///etc/passwd", false, false},
      {"https://api.example.test/a\r\nX: y", false, false},
      {"/relative", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_permitted_address(c.url, LoopbackHttp::Refused), c.refused_policy) << c.url;
    EXPECT_EQ(is_permitted_address(c.url, LoopbackHttp::Allowed), c.allowed_policy) << c.url;
  }
}

// Path and query play no part, and a missing https port equals 443. Text that is not an address
// matches nothing.
TEST(WebAddress, OriginsCompareSchemeHostAndPortWithDefaults) {
  EXPECT_TRUE(same_origin("https://a.test/x", "https://A.TEST:443/y?z"));
  EXPECT_FALSE(same_origin("https://a.test/x", "http://a.test/x"));
  EXPECT_FALSE(same_origin("https://a.test/x", "https://a.test:8443/x"));
  EXPECT_FALSE(same_origin("https://a.test/x", "https://b.a.test/x"));
  EXPECT_FALSE(same_origin("https://a.test/x", "not an address"));
}

// "d" replaces the last segment, so "/dir/page" becomes "/dir/d". "//c.test/f" takes over just the
// scheme, not port 8443. An empty or invalid location gives no address.
TEST(WebAddress, LocationsResolveAgainstTheAddressTheyCameFrom) {
  const struct {
    const char* location;
    std::optional<std::string> expected;
  } cases[] = {
      {"/b?c=1", "https://a.test:8443/b?c=1"},
      {"d", "https://a.test:8443/dir/d"},
      {"https://b.test/e", "https://b.test/e"},
      {"//c.test/f", "https://c.test/f"},
      {"", std::nullopt},
      {"/a b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_location("https://a.test:8443/dir/page", c.location), c.expected)
        << c.location;
  }
}

TEST(WithBearer, TheTokenGoesOnlyToTheServiceAndOnlyWhenThereIsOne) {
  // Counts calls to the token sources, to show when a token is asked for and not just whether it
  // is sent.
  int asked = 0;
  const AccessTokenSource signed_in = [&]() -> Expected<std::string, std::string> {
    ++asked;
    return std::string("tok");
  };
  const AccessTokenSource signed_out = [&]() -> Expected<std::string, std::string> {
    ++asked;
    return unexpected(std::string("请先登录 Oxta 通行证账号"));
  };
  const std::string service = auth_base_url() + "/token";
  const auto authorization = [](const WebRequest& request) {
    const auto values = header_values(request.headers, "authorization");
    return values.empty() ? std::string() : std::string(values.front());
  };

  EXPECT_EQ(authorization(with_bearer({.url = service}, signed_in)), "Bearer tok");
  EXPECT_EQ(asked, 1);
  // A source that fails leaves the request without the header; the error does not stop the request
  // from being built.
  EXPECT_EQ(authorization(with_bearer({.url = service}, signed_out)), "");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(authorization(with_bearer({.url = service}, {})), "");
  for (const std::string& other :
       {std::string("https://elsewhere.example.test/x"), "http://" + service.substr(8),
        "https://" + std::string(kServiceHost) + ".example.test/x"}) {
    EXPECT_EQ(authorization(with_bearer({.url = other}, signed_in)), "") << other;
  }
  // Still 2, so the source is not even asked for a token when the address is foreign.
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace lf
