// The token store against a real Secret Service. CTest runs this program twice: the
// SecretServiceSession tests inside scripts/with-keyring (a private bus with gnome-keyring's
// daemon), the NoSecretService tests with a session bus address that leads nowhere.

#include "platform/linux/secret_service_store.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/account_store.h"
#include "support/temp_dir.h"
#include "util/process_runner.h"

namespace lf::platform::linux_desktop {
namespace {

using lf::testing::exists_entry;
using lf::testing::names_in;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A service name apart from the account's keeps the plain store tests away from the item that
// holds the account tokens.
constexpr KeyringItem kScratchItem{.service = "cn.oxta.lumiframe.test", .account = "scratch"};

// The token strings are distinctive so that tests can search files and error texts for them and
// prove that they did not leak.
StoredAccount sample_account() {
  return {.sub = "u-1",
          .name = "小明",
          .email = "ming@example.com",
          .role = "USER",
          .accessToken = "access-Zq81",
          .refreshToken = "refresh-Pw40",
          .expiresAt = 4'000'000'000};
}

// A program that cannot be run fails the test, yet a result with exit code -1 still comes back for
// the caller to inspect. A non-zero exit is not a failure here, since looking up a removed item is
// expected to end that way.
ProcessResult secret_tool(std::vector<std::string> args) {
  auto result = run_process({.program = "secret-tool", .args = std::move(args)});
  EXPECT_TRUE(result) << result.error();
  return result ? *result : ProcessResult{.exit_code = -1};
}

ProcessResult lookup_account_tokens() {
  return secret_tool({"lookup", "service", "cn.oxta.lumiframe.tessra", "account", "tokens"});
}

// How many items carry the account's attributes.
std::size_t account_token_items() {
  const ProcessResult found =
      secret_tool({"search", "--all", "service", "cn.oxta.lumiframe.tessra", "account", "tokens"});
  std::size_t items = 0;
  // Each item found is printed under a line that begins with a bracket. The loop counts the
  // brackets that follow a newline, and the check after it adds the one that may open the output,
  // so two items give 1 + 1 = 2.
  for (std::size_t at = found.out.find("\n["); at != std::string::npos;
       at = found.out.find("\n[", at + 1))
    ++items;
  if (found.out.starts_with("[")) ++items;
  return items;
}

// Stores an item the way another program would: secret-tool, the secret on its input.
void store_with_secret_tool(const std::string& secret) {
  // After the script, "sh" becomes $0 and the secret $1, so the shell never parses quotes or
  // newlines inside the secret. printf with '%s' adds no newline of its own.
  auto result =
      run_process({.program = "sh",
                   .args = {"-c",
                            "printf '%s' \"$1\" | secret-tool store --label=other service "
                            "cn.oxta.lumiframe.tessra account tokens",
                            "sh", secret}});
  ASSERT_TRUE(result && result->succeeded()) << (result ? result->err : result.error());
}

mode_t permission_bits(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type but keeps the set-id and sticky bits, so a comparison with 0600
  // rules those out as well.
  return info.st_mode & 07777;
}

class SecretServiceSession : public ::testing::Test {
 protected:
  // The tests in a session share one keyring, so each begins by clearing both items. Removing an
  // item that is not there succeeds, which makes this work on a fresh keyring too.
  void SetUp() override {
    ASSERT_TRUE(keyring.remove(kAccountTokensItem));
    ASSERT_TRUE(keyring.remove(kScratchItem));
  }

  SecretServiceStore keyring;
  TempDir dir;
  // Built from dir, so it must stay declared after it. The parent folder is not created here.
  std::filesystem::path file = dir / "Lumiframe" / "oxta_account.json";
};

TEST_F(SecretServiceSession, StoresReplacesReadsAndRemovesASecret) {
  // A missing item is a successful read that holds nullopt; an error is kept for a keyring that
  // cannot be used.
  EXPECT_EQ(keyring.read(kScratchItem).value(), std::nullopt);
  // Quotes and a multi-byte character show that the secret comes back byte for byte.
  ASSERT_TRUE(keyring.write(kScratchItem, "scratch", "first \"secret\" 密"));
  EXPECT_EQ(keyring.read(kScratchItem).value(), "first \"secret\" 密");
  ASSERT_TRUE(keyring.write(kScratchItem, "scratch", "second"));
  EXPECT_EQ(keyring.read(kScratchItem).value(), "second");

  // Reading through a separate program proves that the item carries the service and account
  // attributes others would search by.
  const ProcessResult looked_up =
      secret_tool({"lookup", "service", "cn.oxta.lumiframe.test", "account", "scratch"});
  EXPECT_TRUE(looked_up.succeeded());
  EXPECT_EQ(looked_up.out, "second");

  ASSERT_TRUE(keyring.remove(kScratchItem));
  EXPECT_EQ(keyring.read(kScratchItem).value(), std::nullopt);
  EXPECT_TRUE(keyring.remove(kScratchItem));
}

TEST_F(SecretServiceSession, SignedInTokensLiveInTheKeyringAndSurviveARestart) {
  {
    // The inner scope ends this store before anything is checked, so the later load cannot draw on
    // what it held in memory.
    AccountStore store(file, keyring);
    const auto saved = store.save(sample_account());
    ASSERT_TRUE(saved) << saved.error();
  }
  const ProcessResult looked_up = lookup_account_tokens();
  ASSERT_TRUE(looked_up.succeeded()) << looked_up.err;
  // The secret holds just the two tokens as compact JSON; the profile fields and the expiry go to
  // the file.
  EXPECT_EQ(looked_up.out, R"({"accessToken":"access-Zq81","refreshToken":"refresh-Pw40"})");
  EXPECT_EQ(account_token_items(), 1u);

  const std::string profile = read_file(file);
  EXPECT_THAT(profile, HasSubstr("\"sub\": \"u-1\""));
  EXPECT_THAT(profile, Not(HasSubstr("access-Zq81")));
  EXPECT_THAT(profile, Not(HasSubstr("refresh-Pw40")));
  EXPECT_EQ(permission_bits(file), 0600);

  // A second keyring object stands for a new process, leaving the keyring and the file as the only
  // sources for the load.
  SecretServiceStore another_keyring;
  AccountStore restarted(file, another_keyring);
  EXPECT_EQ(restarted.load(), sample_account());
  EXPECT_TRUE(public_profile(restarted.load()).loggedIn);

  // Clearing has to remove both halves, the keyring item and the profile file.
  restarted.clear();
  EXPECT_FALSE(lookup_account_tokens().succeeded());
  EXPECT_FALSE(exists_entry(file));
  EXPECT_EQ(restarted.load(), std::nullopt);
}

TEST_F(SecretServiceSession, AnItemMadeByAnotherToolIsReadAndUpdatedInPlace) {
  // The trailing newline belongs to the secret, so loading must accept white space after the JSON.
  store_with_secret_tool("{\"accessToken\":\"outside-a\",\"refreshToken\":\"outside-r\"}\n");
  write_file(file, R"({"sub":"u-1","name":"小明","email":"ming@example.com","role":"USER",)"
                   R"("expiresAt":4000000000})");
  AccountStore store(file, keyring);
  StoredAccount expected = sample_account();
  expected.accessToken = "outside-a";
  expected.refreshToken = "outside-r";
  EXPECT_EQ(store.load(), expected);

  ASSERT_TRUE(store.save(sample_account()));
  // The existing item has a different label, yet saving must replace it and not add a second one
  // with the same attributes.
  EXPECT_EQ(account_token_items(), 1u);
  EXPECT_EQ(lookup_account_tokens().out,
            R"({"accessToken":"access-Zq81","refreshToken":"refresh-Pw40"})");
}

TEST_F(SecretServiceSession, ARefreshRotatesTheTokensInTheKeyring) {
  std::uint64_t now = 1'700'000'000;
  StoredAccount account = sample_account();
  // With 60 seconds left the token already counts as due for renewal, so the call below has to use
  // the refresh function.
  account.expiresAt = now + 60;
  AccountStore store(file, keyring, [&] { return now; });
  ASSERT_TRUE(store.save(account));

  std::vector<std::string> spent;
  const auto token = store.valid_access_token(
      [&](std::string_view refresh_token) -> Expected<TokenReply, std::string> {
        // The view is copied into a string because the characters behind it may not outlive the
        // callback.
        spent.emplace_back(refresh_token);
        return TokenReply{
            .status = 200,
            .body = {
                {"access_token", "access-2"}, {"refresh_token", "refresh-2"}, {"expires_in", 600}}};
      });
  ASSERT_TRUE(token) << token.error();
  EXPECT_EQ(spent, std::vector<std::string>{"refresh-Pw40"});
  EXPECT_EQ(lookup_account_tokens().out,
            R"({"accessToken":"access-2","refreshToken":"refresh-2"})");
  // A new store reads the expiry back from disk: 1,700,000,000 + 600 = 1,700,000,600, counted from
  // the injected clock.
  EXPECT_EQ(AccountStore(file, keyring).load()->expiresAt, now + 600);
}

// Read, write and remove must each report Unreachable. A read that answered nullopt instead would
// look the same as an account that has no tokens.
TEST(NoSecretService, EveryCallSaysTheKeyringIsUnreachable) {
  SecretServiceStore keyring;
  const auto read = keyring.read(kScratchItem);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, SecretStoreError::Kind::Unreachable);
  EXPECT_THAT(read.error().cause, StartsWith("找不到系统的 Secret Service（钥匙串服务）: "));

  const auto written = keyring.write(kScratchItem, "scratch", "never-stored-9Q");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, SecretStoreError::Kind::Unreachable);
  EXPECT_THAT(written.error().cause, Not(HasSubstr("never-stored-9Q")));

  const auto removed = keyring.remove(kScratchItem);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().kind, SecretStoreError::Kind::Unreachable);
}

TEST(NoSecretService, SigningInFailsClearlyAndWritesNothing) {
  const TempDir dir;
  const auto file = dir / "Lumiframe" / "oxta_account.json";
  SecretServiceStore keyring;
  AccountStore store(file, keyring);

  const auto saved = store.save(sample_account());
  ASSERT_FALSE(saved);
  // The store puts its own text in front of the cause that the keyring reported, and neither part
  // may contain a token.
  EXPECT_THAT(saved.error(),
              StartsWith("调用 macOS 钥匙串失败: 找不到系统的 Secret Service（钥匙串服务）: "));
  EXPECT_THAT(saved.error(), Not(HasSubstr("access-Zq81")));
  EXPECT_THAT(saved.error(), Not(HasSubstr("refresh-Pw40")));
  // The folder may be absent or present but empty; what must not exist is a profile file without
  // its tokens.
  EXPECT_FALSE(exists_entry(file.parent_path()) && !names_in(file.parent_path()).empty());
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_FALSE(public_profile(store.load()).loggedIn);
}

}  // namespace
}  // namespace lf::platform::linux_desktop
