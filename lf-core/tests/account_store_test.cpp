/*
 * Tests the store that splits a signed-in account into a profile file and a token pair in the
 * keyring. They cover saving, loading, moving tokens out of older files, clearing and refreshing.
 * The fixture gives the store a temporary folder, an in-memory keyring and a clock that moves only
 * when a test changes it, so expiry limits can be checked to the second. Refreshers are plain
 * functions standing in for the service, and they record or count the refresh tokens they are
 * handed. The last test races two threads for one refresh.
 */
#include "account/account_store.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "account/memory_secret_store.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using ::testing::HasSubstr;
using testing::names_in;
using ::testing::Not;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Mode = MemorySecretStore::Mode;

// The fixture's clock starts here; the sample account expires 3600 s later, at 1,700,003,600.
constexpr std::uint64_t kNow = 1'700'000'000;
// The profile of sample_account() in compact form. The store itself writes it indented, so a file
// still holding this exact text has not been rewritten.
constexpr const char* kProfileText =
    R"({"sub":"u-1","name":"小明","email":"ming@example.com","role":"USER","expiresAt":1700003600})";
// Compared byte for byte with the keyring item, so member order and spacing matter.
constexpr const char* kTokensText = R"({"accessToken":"at-1","refreshToken":"rt-1"})";

StoredAccount sample_account() {
  return {.sub = "u-1",
          .name = "小明",
          .email = "ming@example.com",
          .role = "USER",
          .accessToken = "at-1",
          .refreshToken = "rt-1",
          .expiresAt = kNow + 3600};
}

// Counts the keyring reads, so a test can tell when another thread has loaded the account.
class CountingSecretStore final : public SecretStore {
 public:
  Expected<std::optional<std::string>, SecretStoreError> read(const KeyringItem& item) override {
    // Counted before the read, so failed reads count as well.
    ++reads;
    return inner.read(item);
  }
  Expected<void, SecretStoreError> write(const KeyringItem& item, std::string_view label,
                                         std::string_view secret) override {
    return inner.write(item, label, secret);
  }
  Expected<void, SecretStoreError> remove(const KeyringItem& item) override {
    return inner.remove(item);
  }

  // Tests reach the keyring through this member when their own reads must not be counted.
  MemorySecretStore inner;
  // Atomic because the racing callers raise it while a refresher polls it.
  std::atomic<int> reads{0};
};

class AccountStoreTest : public ::testing::Test {
 protected:
  // A failed read and a missing item both come out as nullopt.
  std::optional<std::string> stored_secret() {
    auto secret = keyring.inner.read(kAccountTokensItem);
    return secret ? *secret : std::nullopt;
  }
  void put_secret(std::string_view secret) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(keyring.inner.write(kAccountTokensItem, "test", secret));
  }
  mode_t file_mode() const {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    // Drops the file type and keeps the permission bits together with setuid, setgid and sticky.
    return info.st_mode & 07777;
  }
  // A refresher that records the refresh tokens it was given and answers with `reply`.
  TokenRefresher answering(Expected<TokenReply, std::string> reply) {
    // The reply is copied into the function, but spent is reached through this, so the refresher
    // must not outlive the fixture. Nothing guards spent, so it suits single-threaded tests only.
    return [this, reply](std::string_view refresh_token) {
      spent.emplace_back(refresh_token);
      return reply;
    };
  }

  TempDir dir;
  // The "Lumiframe" folder does not exist at first, so saving has to create it.
  std::filesystem::path file = dir / "Lumiframe" / "oxta_account.json";
  CountingSecretStore keyring;
  std::atomic<std::uint64_t> now{kNow};
  // Declared after file, keyring and now, which must exist before the store is built from them and
  // outlast its use of them.
  AccountStore store{file, keyring, [this] { return now.load(); }};
  std::vector<std::string> spent;
};

TEST(AccountFilePath, LiesInTheDataFolderWhichItCreates) {
  const TempDir home;
  FolderEnvironment env;
  env.home = home.path().string();
  const auto path = account_file_path(env);
  EXPECT_EQ(path, home / ".local/share/Lumiframe/oxta_account.json");
  EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
  // Asking for the path creates the folder but not the file itself.
  EXPECT_FALSE(testing::exists_entry(path));
}

TEST_F(AccountStoreTest, SaveKeepsTheTokensInTheKeyringAndOnlyTheProfileInTheFile) {
  // With no mask in force, the 0600 checked below must come from the store and not from the
  // process's umask. The mask is put back before the first ASSERT, which could otherwise leave the
  // test with it still cleared.
  const mode_t old_mask = ::umask(0);
  const auto saved = store.save(sample_account());
  ::umask(old_mask);
  ASSERT_TRUE(saved) << saved.error();

  EXPECT_EQ(stored_secret(), kTokensText);
  EXPECT_EQ(read_file(file),
            "{\n  \"sub\": \"u-1\",\n  \"name\": \"小明\",\n  \"email\": \"ming@example.com\",\n"
            "  \"role\": \"USER\",\n  \"expiresAt\": 1700003600\n}");
  EXPECT_EQ(file_mode(), 0600);
  // No temporary file may be left beside the profile.
  EXPECT_EQ(names_in(file.parent_path()), (std::set<std::string>{"oxta_account.json"}));
  EXPECT_EQ(store.load(), sample_account());
}

TEST_F(AccountStoreTest, WithoutAWorkingKeyringSavingFailsAndWritesNothing) {
  const struct {
    Mode mode;
    const char* text;
  } cases[] = {
      {Mode::Unreachable, "调用 macOS 钥匙串失败: the in-memory keyring is switched off"},
      {Mode::RefusingWrites, "写入 macOS Keychain 失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Removes the profile that the previous case put there, so the first save starts without a
    // file.
    std::filesystem::remove_all(file.parent_path());
    keyring.inner.set_mode(c.mode);

    const auto first = store.save(sample_account());
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(), c.text);
    EXPECT_FALSE(testing::exists_entry(file));

    // The second attempt meets an existing profile, which must survive unchanged: a keyring
    // failure may not cost the user the old file.
    write_file(file, kProfileText);
    const auto over_existing = store.save(sample_account());
    ASSERT_FALSE(over_existing);
    EXPECT_EQ(read_file(file), kProfileText);
    EXPECT_EQ(names_in(file.parent_path()), (std::set<std::string>{"oxta_account.json"}));
  }
  // Counting happens after both modes have run, so zero means that neither of them let a write
  // through.
  keyring.inner.set_mode(Mode::Working);
  EXPECT_EQ(keyring.inner.item_count(), 0u);
}

TEST_F(AccountStoreTest, AProfileThatCannotBeWrittenIsReportedWithoutTokens) {
  write_file(file / "blocker", "");  // a folder where the file belongs
  const auto saved = store.save(sample_account());
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error(), ::testing::StartsWith("保存账号资料失败: "));
  // The tokens were in the account being saved, so the error text must be shown not to carry them.
  EXPECT_THAT(saved.error(), Not(HasSubstr("at-1")));
  EXPECT_THAT(saved.error(), Not(HasSubstr("rt-1")));
}

TEST_F(AccountStoreTest, LoadNeedsAReadableProfileAndAReadableTokenPair) {
  // A named empty value lets the table tell "no account" from a forgotten column.
  const std::optional<StoredAccount> nothing;
  const StoredAccount account = sample_account();
  const struct {
    const char* name;
    std::optional<std::string> file_text;
    std::optional<std::string> secret;
    std::optional<StoredAccount> expected;
  } cases[] = {
      {"no file", std::nullopt, kTokensText, nothing},
      {"no keyring item", kProfileText, std::nullopt, nothing},
      {"both", kProfileText, kTokensText, account},
      {"secret with a line break and blanks", kProfileText, std::string(" ") + kTokensText + "\n",
       account},
      {"secret that is not JSON", kProfileText, "at-1:rt-1", nothing},
      {"secret without a refresh token", kProfileText, R"({"accessToken":"at-1"})", nothing},
      {"profile without expiresAt", R"({"sub":"u","name":"n","email":"e","role":"r"})", kTokensText,
       nothing},
      {"expiresAt as a text",
       R"({"sub":"u","name":"n","email":"e","role":"r","expiresAt":"1700003600"})", kTokensText,
       nothing},
      {"profile that is not JSON", "{", kTokensText, nothing},
      {"profile that is not UTF-8",
       "{\"sub\":\"\xff\",\"name\":\"n\",\"email\":\"e\",\"role\":\"r\",\"expiresAt\":1}",
       kTokensText, nothing},
      {"profile with other members",
       R"({"expiresAt":1700003600,"sub":"u-1","name":"小明","email":"ming@example.com",)"
       R"("role":"USER","theme":"dark"})",
       kTokensText, account},
      {"older form with an empty access token reads the keyring",
       R"({"sub":"u-1","name":"小明","email":"ming@example.com","role":"USER","accessToken":"",)"
       R"("refreshToken":"file-rt","expiresAt":1700003600})",
       kTokensText, account},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both halves are removed, since a leftover from the previous case could complete an account
    // that should be missing one.
    std::filesystem::remove_all(file.parent_path());
    (void)keyring.inner.remove(kAccountTokensItem);
    if (c.file_text) write_file(file, *c.file_text);
    if (c.secret) put_secret(*c.secret);
    EXPECT_EQ(store.load(), c.expected);
  }
}

TEST_F(AccountStoreTest, AnOlderFileWithTokensMovesThemToTheKeyring) {
  const char* older = R"({"sub":"u-1","name":"小明","email":"ming@example.com","role":"USER",)"
                      R"("accessToken":"at-1","refreshToken":"rt-1","expiresAt":1700003600})";
  write_file(file, older);
  // While the keyring cannot take the tokens, the account still loads from the file, and the file
  // must keep them because it holds the only copy.
  keyring.inner.set_mode(Mode::Unreachable);
  EXPECT_EQ(store.load(), sample_account());
  EXPECT_EQ(read_file(file), older);

  keyring.inner.set_mode(Mode::Working);
  EXPECT_EQ(store.load(), sample_account());
  EXPECT_EQ(stored_secret(), kTokensText);
  // "Token" with a capital T occurs in both member names, accessToken and refreshToken, so one
  // search covers the two.
  EXPECT_THAT(read_file(file), Not(HasSubstr("Token")));
  // This load can only get its tokens from the keyring, as the file no longer has them.
  EXPECT_EQ(store.load(), sample_account());
}

TEST_F(AccountStoreTest, ClearForgetsBothAndNeverFails) {
  ASSERT_TRUE(store.save(sample_account()));
  store.clear();
  EXPECT_FALSE(testing::exists_entry(file));
  EXPECT_EQ(stored_secret(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  // Clearing again with nothing left, and once more without a reachable keyring, must both pass
  // quietly.
  store.clear();
  keyring.inner.set_mode(Mode::Unreachable);
  store.clear();
}

TEST_F(AccountStoreTest, AFreshTokenIsUsedAsItIsAndTheBoundaryRefreshes) {
  const struct {
    const char* name;
    std::uint64_t expires_at;
    bool refreshes;
  } cases[] = {
      {"61 s left", kNow + 61, false},
      {"60 s left", kNow + 60, true},
      {"expired", kNow - 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoredAccount account = sample_account();
    account.expiresAt = c.expires_at;
    ASSERT_TRUE(store.save(account));
    // The list is shared by the cases, so the previous case's refresh token is dropped first.
    spent.clear();

    // The service would answer in each case; whether it was asked shows in spent and in the token
    // returned.
    const auto token = store.valid_access_token(answering(
        TokenReply{.status = 200, .body = {{"access_token", "at-2"}, {"refresh_token", "rt-2"}}}));
    ASSERT_TRUE(token) << token.error();
    EXPECT_EQ(token->accessToken, c.refreshes ? "at-2" : "at-1");
    EXPECT_EQ(spent, c.refreshes ? std::vector<std::string>{"rt-1"} : std::vector<std::string>{});
    // What the caller receives must also be what is stored, refreshed or not.
    EXPECT_EQ(store.load(), *token);
  }
}

TEST_F(AccountStoreTest, ARefreshStoresTheNewTokensWithTheExpiryReadAfterTheReply) {
  StoredAccount account = sample_account();
  account.expiresAt = kNow;
  ASSERT_TRUE(store.save(account));
  const TokenRefresher slow_service =
      [this](std::string_view) -> Expected<TokenReply, std::string> {
    // Moves the clock while the request is under way. The reply names neither a refresh token nor
    // a lifetime, so the old "rt-1" stays and 900 s are assumed.
    now += 30;
    return TokenReply{.status = 200, .body = {{"access_token", "at-2"}}};
  };

  const auto token = store.valid_access_token(slow_service);
  ASSERT_TRUE(token) << token.error();
  StoredAccount expected = sample_account();
  expected.accessToken = "at-2";
  // The clock is read after the reply: 1,700,000,000 + 30 + 900 = 1,700,000,930. Read before it,
  // the expiry would be 30 s earlier.
  expected.expiresAt = kNow + 30 + 900;
  EXPECT_EQ(*token, expected);
  EXPECT_EQ(store.load(), expected);
  EXPECT_EQ(stored_secret(), R"({"accessToken":"at-2","refreshToken":"rt-1"})");
}

TEST_F(AccountStoreTest, FailedRefreshesSayWhyAndOnlyARefusalSignsOut) {
  StoredAccount no_refresh = sample_account();
  no_refresh.refreshToken.clear();
  const struct {
    const char* name;
    StoredAccount account;
    Expected<TokenReply, std::string> reply;
    Mode mode_after_load;
    const char* text;
    bool still_signed_in;
  } cases[] = {
      {"no refresh token", no_refresh, TokenReply{.status = 200}, Mode::Working,
       "登录会话已过期，请重新登录 Oxta 账号", true},
      {"service not reached", sample_account(), unexpected(std::string("网络连接失败: timeout")),
       Mode::Working, "网络连接失败: timeout", true},
      {"refused", sample_account(), TokenReply{.status = 401, .body = {{"error", "invalid"}}},
       Mode::Working, "登录会话已失效，请重新登录 Oxta 账号", false},
      {"server error", sample_account(), TokenReply{.status = 500}, Mode::Working,
       "登录会话已失效，请重新登录 Oxta 账号", false},
      {"new tokens not storable", sample_account(),
       TokenReply{.status = 200, .body = {{"access_token", "at-2"}}}, Mode::RefusingWrites,
       "写入 macOS Keychain 失败", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keyring.inner.set_mode(Mode::Working);
    StoredAccount account = c.account;
    // Ten seconds left is within the 60 s margin, so each case takes the refresh path.
    account.expiresAt = kNow + 10;
    ASSERT_TRUE(store.save(account));
    // Switched only after the save, which would itself fail if the keyring already refused writes.
    keyring.inner.set_mode(c.mode_after_load);

    const auto token = store.valid_access_token(answering(c.reply));
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error(), c.text);
    // Neither the old tokens nor the newly received one may appear in the message.
    for (const char* secret : {"at-1", "rt-1", "at-2"})
      EXPECT_THAT(token.error(), Not(HasSubstr(secret)));
    EXPECT_EQ(store.load(), c.still_signed_in ? std::optional(account) : std::nullopt);
    EXPECT_EQ(public_profile(store.load()).loggedIn, c.still_signed_in);
  }
}

TEST_F(AccountStoreTest, WithoutAnAccountNothingIsRefreshed) {
  // The refresher would answer with status 200, so an empty spent shows that the missing account
  // stopped both calls before the service was asked.
  const auto token = store.valid_access_token(answering(TokenReply{.status = 200}));
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(), "请先登录 Oxta 通行证账号");
  const auto refreshed = store.refresh_tokens(answering(TokenReply{.status = 200}));
  ASSERT_FALSE(refreshed);
  EXPECT_EQ(refreshed.error(), "请先登录 Oxta 通行证账号");
  EXPECT_TRUE(spent.empty());
}

// The service rotates refresh tokens: each one is good once, a second use is refused and
// would sign the user out.
TEST_F(AccountStoreTest, TwoCallersAtTheExpiryBoundaryCauseOneRefresh) {
  StoredAccount account = sample_account();
  // Exactly at the limit, where a refresh is due for both callers.
  account.expiresAt = kNow + 60;
  ASSERT_TRUE(store.save(account));
  // The wait below counts to three from here, so reads made while saving must not be included.
  keyring.reads = 0;

  std::mutex service_mutex;
  std::set<std::string> used;
  // Written under service_mutex and read by the test only after both threads are joined.
  int refreshes = 0;
  const TokenRefresher rotating_service =
      [&](std::string_view refresh_token) -> Expected<TokenReply, std::string> {
    // Hold the reply until the other caller has read the stale account too (each load reads
    // the keyring once: both callers' first loads and this caller's re-read under the lock).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The time limit keeps the test from hanging if the third read never comes.
    while (keyring.reads < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::scoped_lock lock(service_mutex);
    ++refreshes;
    // insert reports false for a token seen before, which stands for the refusal of a second use.
    if (!used.insert(std::string(refresh_token)).second) return TokenReply{.status = 401};
    // The first refresh gives "at-2" and "rt-2"; a second accepted one would give "at-3", which
    // the checks at the end would notice.
    return TokenReply{.status = 200,
                      .body = {{"access_token", "at-" + std::to_string(refreshes + 1)},
                               {"refresh_token", "rt-" + std::to_string(refreshes + 1)},
                               {"expires_in", 900}}};
  };

  std::latch start(2);
  // Each thread writes its own slot, so the results need no lock. The optional marks a slot that
  // was never filled.
  std::optional<Expected<StoredAccount, std::string>> results[2];
  std::vector<std::thread> callers;
  for (auto& result : results) {
    callers.emplace_back([&, slot = &result] {
      // Both threads wait here for each other, so that their calls overlap.
      start.arrive_and_wait();
      *slot = store.valid_access_token(rotating_service);
    });
  }
  for (auto& caller : callers)
    caller.join();

  // The later caller must find the renewed account and use it: both end up with "at-2", though the
  // service was asked once.
  EXPECT_EQ(refreshes, 1);
  for (const auto& result : results) {
    ASSERT_TRUE(result && *result) << (result ? result->error() : "no result");
    EXPECT_EQ((*result)->accessToken, "at-2");
  }
  EXPECT_EQ(stored_secret(), R"({"accessToken":"at-2","refreshToken":"rt-2"})");
}

}  // namespace
}  // namespace lf
