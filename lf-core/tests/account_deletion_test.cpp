/*
 * Runs account deletion against a fake service and checks the request sent, the text returned and
 * what is left of the local account. Each test starts signed in with a token that is still good
 * for an hour. Most tests script the service's reply; the last one registers an account with the
 * fake and deletes it there. A successful deletion must empty both the profile file and the secret
 * store, while a failed one must leave the account as it was.
 */
#include "services/account_deletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "account/memory_secret_store.h"
#include "fake_service.h"
#include "online/service_build.h"
#include "services/sign_in.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::TempDir;

// The non-ASCII start and the trailing blank would expose any trimming or re-encoding on the way
// into the request body. The word "password" inside it is what the transport failure test searches
// for in the error text.
constexpr std::string_view kPassword = "当前 password ";

class AccountDeletion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp and keeps the test body from running, so fake_ is never read
    // while empty.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    fake_->use_as_service();
    ASSERT_TRUE(account.save(signed_in));
  }

  FakeService& fake() { return *fake_; }

  // Optional because it is only created once SetUp knows that the build supports it.
  std::optional<FakeService> fake_;
  TempDir dir;
  // Members are initialised in this order: the path needs dir, and account needs both the path and
  // secrets.
  std::filesystem::path account_file = dir / "oxta_account.json";
  MemorySecretStore secrets;
  OnlineAccount account{account_file, secrets};
  // The hour left on the token keeps a refresh request from preceding the deletion.
  const StoredAccount signed_in{.sub = "u-1",
                                .name = "林",
                                .email = "lin@example.com",
                                .role = "USER",
                                .accessToken = "at-1",
                                .refreshToken = "rt-1",
                                .expiresAt = unix_now_secs() + 3600};
};

TEST_F(AccountDeletion, ADeletionPostsThePasswordWithTheBearerAndForgetsBothStores) {
  fake().script("POST", "/auth/delete-account", {{"json", {{"code", 0}}}});
  const auto result = delete_oxta_account_blocking(account, kPassword);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, "账号已永久注销");
  EXPECT_FALSE(std::filesystem::exists(account_file));
  EXPECT_EQ(secrets.item_count(), 0u);

  const auto requests = fake().requests();
  // A single request also shows that no token refresh took place.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].scheme, "https");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer at-1");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Cookie"), std::nullopt);
  EXPECT_EQ(json::parse(requests[0].body.value()),
            json({{"password", kPassword}, {"confirm", "DELETE"}}));
}

TEST_F(AccountDeletion, TheRepliesDecideTheTextAndOnlyASuccessForgetsTheAccount) {
  // Success needs both a good status and the integer 0 as code: the text "0", the number 0.0 and a
  // 403 with code 0 all fail. A message that is a string is passed on even when empty; a missing
  // one or the number 7 gives way to the default text.
  const struct {
    json reply;
    bool deleted;
    std::string text;
  } cases[] = {
      {{{"json", {{"code", 0}, {"message", "已注销，再见"}}}}, true, "已注销，再见"},
      {{{"json", {{"code", 0}, {"message", ""}}}}, true, ""},
      {{{"json", {{"code", 0}, {"message", 7}}}}, true, "账号已永久注销"},
      {{{"status", 403}, {"json", {{"code", 0}, {"message", "当前密码错误"}}}},
       false,
       "当前密码错误"},
      {{{"json", {{"code", "0"}}}}, false, "注销账号失败，请核对当前密码"},
      {{{"json", {{"code", 0.0}}}}, false, "注销账号失败，请核对当前密码"},
      {{{"json", {{"code", 1}, {"message", ""}}}}, false, ""},
      {{{"status", 500}, {"body", "down"}}, false, "注销账号失败，请核对当前密码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // A successful case before this one has removed the account, so it is saved anew.
    ASSERT_TRUE(account.save(signed_in));
    fake().script("POST", "/auth/delete-account", c.reply);
    const auto result = delete_oxta_account_blocking(account, kPassword);
    if (c.deleted) {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(*result, c.text);
      EXPECT_EQ(account.load(), std::nullopt);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.text);
      EXPECT_EQ(account.load(), signed_in);
    }
  }
}

TEST_F(AccountDeletion, WithoutAPasswordOrAnAccountNothingIsSent) {
  const auto empty = delete_oxta_account_blocking(account, "");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "请输入当前登录密码以确认注销");
  EXPECT_EQ(account.load(), signed_in);

  // Clearing the account leaves the missing sign-in as the only reason to fail, since the password
  // is now given.
  account.clear();
  const auto signed_out = delete_oxta_account_blocking(account, kPassword);
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(signed_out.error(), "请先登录 Oxta 通行证账号");
  // Covers both calls above, as the fake has recorded requests since SetUp.
  EXPECT_TRUE(fake().requests().empty());
}

TEST_F(AccountDeletion, ATransportFailureKeepsTheAccountAndNeverShowsThePassword) {
  fake().script("POST", "/auth/delete-account", {{"hang_up", true}});
  const auto result = delete_oxta_account_blocking(account, kPassword);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("网络连接失败: ")) << result.error();
  EXPECT_EQ(result.error().find("password"), std::string::npos) << result.error();
  EXPECT_EQ(account.load(), signed_in);
}

TEST_F(AccountDeletion, AnExpiredTokenIsRefreshedBeforeTheDeletionUsesIt) {
  StoredAccount expired = signed_in;
  // An expiry equal to the present moment already counts as expired.
  expired.expiresAt = unix_now_secs();
  ASSERT_TRUE(account.save(expired));
  fake().script("POST", "/auth/token", {{"json", {{"access_token", "at-2"}}}});
  fake().script("POST", "/auth/delete-account", {{"json", {{"code", 0}}}});
  ASSERT_TRUE(delete_oxta_account_blocking(account, kPassword));
  const auto requests = fake().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/auth/token");
  // The refresh goes out without the old bearer token; only the deletion carries one, and it is
  // the new "at-2".
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer at-2");
}

// Signed in through the fake's account service, the account is deleted there too.
TEST_F(AccountDeletion, TheAccountServiceOfTheFakeDeletesOnlyWithTheRightPassword) {
  // Registering also signs in, replacing the account saved by SetUp, so the deletion needs no
  // separate login.
  ASSERT_TRUE(register_oxta_account_blocking(account, "注销测试", "pw-123456", "d@example.com"));
  const auto wrong = delete_oxta_account_blocking(account, "pw-000000");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), "当前密码错误");
  EXPECT_TRUE(account.profile().loggedIn);

  const auto deleted = delete_oxta_account_blocking(account, "pw-123456");
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(*deleted, "账号已永久注销");
  EXPECT_FALSE(account.profile().loggedIn);
  // The right password being refused shows that the account is gone from the service and not
  // merely from this machine.
  const auto gone = login_oxta_account_blocking(account, "注销测试", "pw-123456");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "账号或密码错误");
}

}  // namespace
}  // namespace lf
