/*
 * Runs the account commands against a test app and compares the reply texts exactly, along with
 * what remains in the account file and the secret store. Quick commands go through TestApp::call.
 * The long ones need an async runtime, which the fixture places in the environment before a
 * command is sent.
 */
#include "commands/account_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ipc/async_runtime.h"
#include "services/online_account.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::first_answer;
using lf::testing::TestApp;

// The expiry lies an hour ahead of the current time, so the account is unexpired whenever the
// tests run.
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
  // Compared as raw text, so key order and spacing count too. The signed-in reply below must also
  // leave out both tokens.
  EXPECT_EQ(signed_out.replies[0].json_text,
            R"({"loggedIn":false,"sub":"","name":"","email":"","role":""})");

  ASSERT_TRUE(t.env.account->save(signed_in_account()));
  auto signed_in = t.call("get_oxta_account");
  ASSERT_EQ(signed_in.replies.size(), 1u);
  EXPECT_EQ(signed_in.replies[0].json_text,
            R"({"loggedIn":true,"sub":"u-1","name":"林","email":"lin@example.com","role":"USER"})");
  // Two tokens are saved, yet they make up a single item in the secret store.
  EXPECT_EQ(t.secrets.item_count(), 1u);

  auto logout = t.call("logout_oxta_account");
  ASSERT_EQ(logout.replies.size(), 1u);
  EXPECT_TRUE(logout.replies[0].ok);
  EXPECT_EQ(logout.replies[0].json_text, "null");
  EXPECT_EQ(t.secrets.item_count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(t.env.account->store().account_file()));
  // at(0) throws when there is no reply, which fails the test where [0] would be undefined
  // behaviour.
  EXPECT_FALSE(
      t.call("get_oxta_account").replies.at(0).json_text.starts_with(R"({"loggedIn":true)"));
}

// The long account commands, run on a runtime of their own. Only the answers that need no
// account service are checked here; the sign-in itself runs against the fake in the lf-core
// tests and through the real program end to end.
class LongAccountCommands : public ::testing::Test {
 protected:
  // The body runs after both members are built, so the pointer refers to a live runtime. `runtime`
  // is declared after `t` and so is destroyed first, while the app its work uses still exists.
  LongAccountCommands() { t.env.async = &runtime; }

  platform::IpcReply answer(const std::string& command, nlohmann::json payload) {
    return first_answer(t.app, command, std::move(payload));
  }

  TestApp t;
  AsyncRuntime runtime{2};
};

TEST_F(LongAccountCommands, ReadTheirArgumentsAndRejectWithTheWorksTexts) {
  // An empty value and a missing key give different texts, and an account of two spaces counts as
  // empty. "林子" is two characters but six bytes in UTF-8, and its password has exactly the
  // required six, so the rejection shows that the name is measured in characters. Deleting with
  // "pw" passes the password check and fails only because nobody is signed in.
  const struct {
    const char* command;
    nlohmann::json payload;
    const char* text;
  } cases[] = {
      {"login_oxta_account", {{"accountId", "  "}, {"password", "pw"}}, "请输入账号与密码"},
      {"login_oxta_account", {{"accountId", "lin"}, {"password", ""}}, "请输入账号与密码"},
      {"login_oxta_account",
       {{"accountId", "lin"}},
       "command login_oxta_account missing required key password"},
      {"register_oxta_account",
       {{"username", "林子"}, {"password", "123456"}, {"email", ""}},
       "用户名至少 3 位，密码至少 6 位"},
      {"register_oxta_account",
       {{"username", "abc"}, {"password", "123456"}},
       "command register_oxta_account missing required key email"},
      {"delete_oxta_account", {{"password", ""}}, "请输入当前登录密码以确认注销"},
      {"delete_oxta_account", {{"password", "pw"}}, "请先登录 Oxta 通行证账号"},
      {"delete_oxta_account", nlohmann::json::object(),
       "command delete_oxta_account missing required key password"},
  };
  for (const auto& c : cases) {
    const platform::IpcReply reply = answer(c.command, c.payload);
    EXPECT_FALSE(reply.ok) << c.command << " " << c.payload.dump();
    EXPECT_EQ(reply.json_text, c.text) << c.command << " " << c.payload.dump();
  }
}

TEST_F(LongAccountCommands, ADeletionWithoutAPasswordKeepsTheAccount) {
  ASSERT_TRUE(t.env.account->save(signed_in_account()));
  // With an account stored, the refusal must come before anything is erased; the file and the
  // secret are both checked afterwards.
  const platform::IpcReply reply = answer("delete_oxta_account", {{"password", ""}});
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(t.env.account->profile().loggedIn);
  EXPECT_EQ(t.secrets.item_count(), 1u);
}

}  // namespace
}  // namespace lf
