#include "commands/account_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services/online_account.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;

StoredAccount signed_in_account() {
  return StoredAccount{.sub = "u-1",
                       .name = "林",
                       .email = "lin@example.com",
                       .role = "USER",
                       .accessToken = "access-1",
                       .refreshToken = "refresh-1",
                       .expiresAt = unix_now_secs() + 3600};
}

TEST(AccountCommands, GetAnswersTheStoredProfileAndLogoutForgetsBothStores) {
  TestApp t;
  auto signed_out = t.call("get_oxta_account");
  ASSERT_EQ(signed_out.replies.size(), 1u);
  EXPECT_EQ(signed_out.replies[0].json_text,
            R"({"loggedIn":false,"sub":"","name":"","email":"","role":""})");

  ASSERT_TRUE(t.env.account->save(signed_in_account()));
  auto signed_in = t.call("get_oxta_account");
  ASSERT_EQ(signed_in.replies.size(), 1u);
  EXPECT_EQ(signed_in.replies[0].json_text,
            R"({"loggedIn":true,"sub":"u-1","name":"林","email":"lin@example.com","role":"USER"})");
  EXPECT_EQ(t.secrets.item_count(), 1u);

  auto logout = t.call("logout_oxta_account");
  ASSERT_EQ(logout.replies.size(), 1u);
  EXPECT_TRUE(logout.replies[0].ok);
  EXPECT_EQ(logout.replies[0].json_text, "null");
  EXPECT_EQ(t.secrets.item_count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(t.env.account->store().account_file()));
  EXPECT_FALSE(
      t.call("get_oxta_account").replies.at(0).json_text.starts_with(R"({"loggedIn":true)"));
}

}  // namespace
}  // namespace lf
