/*
 * Drives the catalogue fetch and the usage event sender against a fake HTTP service and checks
 * both what is sent and what comes back. A test scripts a reply for a method and path, makes the
 * blocking call, then reads the recorded requests. The account uses a temporary file, in-memory
 * secrets and a refresh callback that counts its calls and fails, so an unwanted token refresh
 * would show. Without the test-service build option the whole fixture is skipped.
 */
#include "services/catalog_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "account/memory_secret_store.h"
#include "fake_service.h"
#include "online/service_address.h"
#include "online/service_build.h"
#include "support/temp_dir.h"
#include "util/app_version.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::RecordedRequest;

constexpr std::string_view kCatalog = "/lumiframe-api/api/v1/catalog";
constexpr std::string_view kUsageEvent = "/lumiframe-api/api/v1/telemetry/event";

// Only the expiry varies between tests; the access token is the text later expected after "Bearer"
// in the Authorization header.
StoredAccount account_expiring_at(std::uint64_t expires_at) {
  return StoredAccount{.sub = "u-1",
                       .name = "林",
                       .email = "lin@example.com",
                       .role = "USER",
                       .accessToken = "access-1",
                       .refreshToken = "refresh-1",
                       .expiresAt = expires_at};
}

class CatalogService : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so fake_ may stay empty in that case.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    // The override variable is cleared as well, so that a value inherited from the environment
    // cannot affect the test.
    fake_->use_as_service();
    ::unsetenv(kWebApiOverrideVariable.data());
  }

  // An hour of validity lets a request use the stored token without needing the refresh, which
  // would fail here.
  void sign_in() { ASSERT_TRUE(account.save(account_expiring_at(unix_now_secs() + 3600))); }

  FakeService& fake() { return *fake_; }
  std::vector<RecordedRequest> sent() { return fake_->requests(); }

  testing::TempDir temp{"lf-catalog"};
  MemorySecretStore secrets;
  int refreshes = 0;
  // The initialiser uses temp and secrets, so both must be declared above the account.
  OnlineAccount account{temp / "oxta_account.json", secrets,
                        [this](std::string_view) -> Expected<TokenReply, std::string> {
                          ++refreshes;
                          return unexpected(std::string("网络连接失败: refused"));
                        },
                        unix_now_secs};
  std::optional<FakeService> fake_;
};

// No category, an empty one and lowercase "all" drop the query, while "All" counts as an ordinary
// name. Letters, digits and -._~ stay as they are; other bytes are percent-encoded one by one in
// UTF-8, so a space becomes %20 and 风 becomes %E9%A3%8E.
TEST_F(CatalogService, TheCategoryIsOneEncodedQueryValueUnlessItAsksForEverything) {
  const struct {
    std::optional<std::string> category;
    std::string target;
  } cases[] = {
      {std::nullopt, std::string(kCatalog)},
      {"", std::string(kCatalog)},
      {"all", std::string(kCatalog)},
      {"All", std::string(kCatalog) + "?category=All"},
      {"nature", std::string(kCatalog) + "?category=nature"},
      {"sea & sky", std::string(kCatalog) + "?category=sea%20%26%20sky"},
      {"a+b=c/d?e#f", std::string(kCatalog) + "?category=a%2Bb%3Dc%2Fd%3Fe%23f"},
      {"Az09-._~", std::string(kCatalog) + "?category=Az09-._~"},
      {"风景", std::string(kCatalog) + "?category=%E9%A3%8E%E6%99%AF"},
  };
  fake().script("GET", kCatalog, {{"json", {{"items", json::array()}}}});
  for (const auto& c : cases) {
    const auto reply = fetch_online_catalog_blocking(account, c.category);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(sent().back().target, c.target) << c.category.value_or("<none>");
    // The path function leaves out the service prefix: "/lumiframe-api/api/v1/catalog" on the wire
    // is "/api/v1/catalog" here.
    EXPECT_EQ(online_catalog_path(c.category),
              c.target.substr(std::string("/lumiframe-api").size()));
  }
}

// Only 200 succeeds; even a 201 with a good catalogue is refused. The error text comes from
// "error", then "message", then a general sentence, and a null "error" beside a message still
// gives the general one. A 200 body that is not JSON is wrapped under "raw".
TEST_F(CatalogService, A200ReplyPassesUnchangedAndAnyOtherStatusFailsWithItsText) {
  const json catalog = {{"items", {{{"id", "c1"}, {"title", "海"}}}}, {"total", 1}};
  const struct {
    json reply;
    std::optional<json> value;  // none: refused with `error`
    std::string error;
  } cases[] = {
      {{{"json", catalog}}, catalog, ""},
      {{{"body", "plain words"}}, json{{"raw", "plain words"}}, ""},
      {{{"json", json::array({1, 2})}}, json::array({1, 2}), ""},
      {{{"status", 404}, {"json", {{"error", "分类不存在"}, {"message", "m"}}}},
       std::nullopt,
       "分类不存在"},
      {{{"status", 404}, {"json", {{"message", "维护中"}}}}, std::nullopt, "维护中"},
      {{{"status", 404}, {"json", json::object()}}, std::nullopt, "获取在线精选壁纸库失败"},
      {{{"status", 500}, {"json", {{"error", nullptr}, {"message", "m"}}}},
       std::nullopt,
       "获取在线精选壁纸库失败"},
      {{{"status", 201}, {"json", catalog}}, std::nullopt, "获取在线精选壁纸库失败"},
  };
  for (const auto& c : cases) {
    // The same path is scripted again on each pass, so the newest script has to be the one that
    // answers.
    fake().script("GET", kCatalog, c.reply);
    const auto reply = fetch_online_catalog_blocking(account, std::nullopt);
    if (c.value) {
      ASSERT_TRUE(reply) << reply.error();
      EXPECT_EQ(*reply, *c.value) << c.reply.dump();
    } else {
      ASSERT_FALSE(reply) << c.reply.dump();
      EXPECT_EQ(reply.error(), c.error) << c.reply.dump();
    }
  }
}

// The same fetch runs before and after signing in, so the two recorded requests differ only by the
// token.
TEST_F(CatalogService, TheCatalogueCarriesTheBearerTokenOnlyWhenSignedIn) {
  fake().script("GET", kCatalog, {{"json", json::object()}});
  ASSERT_TRUE(fetch_online_catalog_blocking(account, "nature"));
  sign_in();
  ASSERT_TRUE(fetch_online_catalog_blocking(account, "nature"));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt) << "signed out";
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer access-1");
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Accept"), "application/json");
  }
}

TEST_F(CatalogService, UsageEventsAreAnonymousEvenWhenSignedIn) {
  // An expired token: any use of the account would have tried a refresh first.
  ASSERT_TRUE(account.save(account_expiring_at(unix_now_secs() - 10)));
  fake().script("POST", kUsageEvent, {{"status", 204}});
  send_optin_telemetry_blocking("app_open");
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, kUsageEvent);
  EXPECT_EQ(request.header("Authorization"), std::nullopt);
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("Accept"), "application/json");
  // Parsing first makes key order irrelevant, and a missing body turns into JSON null, which fails
  // the comparison instead of being dereferenced.
  EXPECT_EQ(json::parse(request.body.value_or("null")),
            (json{{"event", "app_open"}, {"platform", kBuildOs}, {"version", kAppVersion}}));
  EXPECT_EQ(refreshes, 0) << "the account was never asked for a token";
  EXPECT_TRUE(account.load()) << "and the user is still signed in";
}

TEST_F(CatalogService, AnUnreachableServiceFailsTheCatalogueAndIsDroppedForEvents) {
  sign_in();
  // The fake lives only inside the lambda, so its port was free to bind a moment ago and has no
  // listener now.
  const std::uint16_t closed_port = [] {
    FakeService gone;
    return gone.port();
  }();
  ::setenv(kTestServicePortVariable.data(), std::to_string(closed_port).c_str(), 1);
  // The event sender returns nothing, so the time taken is all there is to check: it must give up
  // within eight seconds.
  const auto started = std::chrono::steady_clock::now();
  send_optin_telemetry_blocking("app_open");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  const auto reply = fetch_online_catalog_blocking(account, "all");
  // The environment is put back before the assertions, because a failing ASSERT returns at once
  // and would leave the closed port in place.
  fake().use_as_service();
  ASSERT_FALSE(reply);
  // The text after the prefix depends on the connection error, so only the prefix is compared.
  EXPECT_TRUE(reply.error().starts_with("无法连接授权服务器：")) << reply.error();
}

}  // namespace
}  // namespace lf
