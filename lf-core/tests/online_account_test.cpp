/*
 * Runs OnlineAccount against a scripted FakeService to check token refresh: concurrent callers
 * share one request, and a refused refresh signs the account out. The fixture joins a temporary
 * account file, an in-memory secret store and a fixed clock, and SetUp routes service calls to the
 * fake first. Each test saves an account, scripts the token reply and then asks for a token.
 */
#include "services/online_account.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/memory_secret_store.h"
#include "fake_service.h"
#include "online/service_build.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::TempDir;

constexpr std::uint64_t kNow = 1'700'000'000;

class OnlineAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so fake_ stays empty in other builds. The test body is then
    // not run and cannot dereference it.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    fake_->use_as_service();
  }

  std::optional<FakeService> fake_;
  // dir, secrets and now are declared before account because its initialiser uses them, and
  // members are built in declaration order.
  TempDir dir;
  MemorySecretStore secrets;
  std::atomic<std::uint64_t> now{kNow};
  OnlineAccount account{dir / "oxta_account.json", secrets, account_service_refresher(),
                        [this] { return now.load(); }};
};

TEST_F(OnlineAccountTest, TwoThreadsAtTheExpiryBoundarySendOneRefresh) {
  ASSERT_TRUE(account.save({.sub = "u-1",
                            .name = "林",
                            .email = "lin@example.com",
                            .role = "USER",
                            .accessToken = "at-1",
                            .refreshToken = "rt-1",
                            .expiresAt = kNow + 60}));
  // The slow reply keeps the first refresh in flight while the other thread waits for it.
  fake_->script(
      "POST", "/auth/token",
      {{"delay_ms", 300}, {"json", {{"access_token", "at-2"}, {"refresh_token", "rt-2"}}}});

  // Each thread waits here for the other, so that the two calls begin close together.
  std::latch start(2);
  std::optional<Expected<StoredAccount, std::string>> results[2];
  std::vector<std::thread> callers;
  for (auto& result : results) {
    // The slot pointer is copied into the lambda, so each thread writes its own array element
    // without a lock. The results are read only after both joins.
    callers.emplace_back([&, slot = &result] {
      start.arrive_and_wait();
      *slot = account.valid_access_token();
    });
  }
  for (auto& caller : callers)
    caller.join();

  for (const auto& result : results) {
    ASSERT_TRUE(result && *result) << (result ? result->error() : "no result");
    EXPECT_EQ((*result)->accessToken, "at-2");
    // The scripted reply names no lifetime, and the expiry is then 900 seconds after the fixed
    // clock.
    EXPECT_EQ((*result)->expiresAt, kNow + 900);
  }
  const auto requests = fake_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/auth/token");
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(
      requests[0].body,
      R"({"client_id":"lumiframe-desktop","grant_type":"refresh_token","refresh_token":"rt-1"})");
  const auto stored = account.load();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->refreshToken, "rt-2");
}

TEST_F(OnlineAccountTest, ARefusedRefreshSignsOutAndTheBearerSourceThenGivesNoToken) {
  ASSERT_TRUE(account.save({.accessToken = "at-1", .refreshToken = "rt-1", .expiresAt = kNow}));
  fake_->script("POST", "/auth/token", {{"status", 401}, {"json", {{"error", "invalid_grant"}}}});
  const auto source = account.bearer_source();
  // expiresAt equals the clock, so the source has to refresh and meets the scripted 401.
  const auto token = source();
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(), "登录会话已失效，请重新登录 Oxta 账号");
  EXPECT_FALSE(account.profile().loggedIn);
  EXPECT_EQ(secrets.item_count(), 0u);
}

}  // namespace
}  // namespace lf
