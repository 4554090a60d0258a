/*
 * Splits a signed-in account between a profile file and a keyring item, and joins the two again on
 * loading. A request for a usable token first loads without the lock and returns at once if the
 * token is fresh; otherwise it takes the write lock, loads again and refreshes. The functions
 * ending in _locked, and load with Lock::Held, need the caller to hold write_mutex_ already.
 */
#include "account/account_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "account/private_file.h"
#include "json/codec.h"
#include "util/file_io.h"
#include "util/unicode_text.h"
#include "util/utf8.h"

namespace lf {

namespace {

constexpr std::string_view kItemLabel = "Lumiframe account tokens";
constexpr std::uint64_t kMaxAccountFileBytes = 1 << 20;

constexpr std::string_view kNotSignedIn = "请先登录 Oxta 通行证账号";
constexpr std::string_view kSessionExpired = "登录会话已过期，请重新登录 Oxta 账号";
constexpr std::string_view kSessionRevoked = "登录会话已失效，请重新登录 Oxta 账号";
constexpr std::string_view kKeyringUnreachable = "调用 macOS 钥匙串失败: ";
constexpr std::string_view kKeyringRefused = "写入 macOS Keychain 失败";
constexpr std::string_view kProfileNotSaved = "保存账号资料失败: ";

// A failed read and invalid UTF-8 both give none, so load treats a damaged file like a missing
// one.
std::optional<std::string> read_account_text(const std::filesystem::path& path) {
  auto bytes = read_regular_file(path, kMaxAccountFileBytes);
  if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
  return std::move(*bytes);
}

// The first test is for a keyring failure, the second for a missing item; both give none, as does
// text that does not parse. White space around the JSON is tolerated.
std::optional<SecretTokenPair> read_token_pair(SecretStore& secrets) {
  auto secret = secrets.read(kAccountTokensItem);
  if (!secret || !*secret) return std::nullopt;
  const std::string text = to_valid_utf8(**secret);
  auto pair = json::from_text<SecretTokenPair>(trim_unicode_white_space(text));
  if (!pair) return std::nullopt;
  return std::move(*pair);
}

std::string keyring_failure_text(const SecretStoreError& error) {
  if (error.kind == SecretStoreError::Kind::Refused) return std::string(kKeyringRefused);
  return std::string(kKeyringUnreachable) + error.cause;
}

}  // namespace

std::filesystem::path account_file_path() {
  return account_file_path(FolderEnvironment::of_process());
}

// A failure to create the folders is dropped: the path is still returned, and saving creates
// missing parent folders itself.
std::filesystem::path account_file_path(const FolderEnvironment& env) {
  (void)ensure_data_dirs(env);
  return app_data_dir(env) / "oxta_account.json";
}

AccountStore::AccountStore(std::filesystem::path account_file, SecretStore& secrets, Clock clock)
    : account_file_(std::move(account_file)), secrets_(secrets), clock_(std::move(clock)) {}

std::optional<StoredAccount> AccountStore::load() {
  return load(Lock::Take);
}

// The lock argument matters only when an older file is moved over, since that is the one path here
// that writes.
std::optional<StoredAccount> AccountStore::load(Lock lock) {
  const auto text = read_account_text(account_file_);
  if (!text) return std::nullopt;

  // The older form is tried first. A file with only the profile yields no access token here and
  // falls through to the split form below.
  if (auto older = json::from_text<StoredAccount>(*text); older && !older->accessToken.empty()) {
    if (lock == Lock::Take) {
      (void)save(*older);
    } else {
      (void)save_locked(*older);
    }
    // The account is returned even if the move failed. When the keyring write fails the file keeps
    // its tokens, so the next load tries again.
    return std::move(*older);
  }

  auto profile = json::from_text<AccountProfile>(*text);
  if (!profile) return std::nullopt;
  const auto tokens = read_token_pair(secrets_);
  if (!tokens) return std::nullopt;
  return combine(*profile, *tokens);
}

Expected<void, std::string> AccountStore::save(const StoredAccount& account) {
  std::scoped_lock lock(write_mutex_);
  return save_locked(account);
}

Expected<void, std::string> AccountStore::save_locked(const StoredAccount& account) {
  auto secret = json::to_text(tokens_of(account), json::Layout::Compact);
  if (!secret) return unexpected(std::string(kKeyringUnreachable) + secret.error().message);
  // Returning here, before the file is touched, is what keeps an older file's tokens from being
  // lost when the keyring cannot take them.
  if (auto written = secrets_.write(kAccountTokensItem, kItemLabel, *secret); !written)
    return unexpected(keyring_failure_text(written.error()));

  auto profile = json::to_text(profile_of(account), json::Layout::Pretty);
  if (!profile) return unexpected(std::string(kProfileNotSaved) + profile.error().message);
  if (auto written = write_private_file_atomic(account_file_, *profile); !written)
    return unexpected(std::string(kProfileNotSaved) + written.error().message());
  (void)::chmod(account_file_.c_str(), 0600);
  return {};
}

void AccountStore::clear() {
  std::scoped_lock lock(write_mutex_);
  clear_locked();
}

void AccountStore::clear_locked() {
  (void)::unlink(account_file_.c_str());
  (void)secrets_.remove(kAccountTokensItem);
}

Expected<StoredAccount, std::string> AccountStore::valid_access_token(
    const TokenRefresher& refresher) {
  auto account = load();
  if (!account) return unexpected(std::string(kNotSignedIn));
  if (has_fresh_access_token(*account, clock_())) return std::move(*account);
  if (account->refreshToken.empty()) return unexpected(std::string(kSessionExpired));
  return refresh_tokens(refresher);
}

Expected<StoredAccount, std::string> AccountStore::refresh_tokens(const TokenRefresher& refresher) {
  std::scoped_lock lock(write_mutex_);
  // Lock::Take would lock write_mutex_ a second time on this thread, which std::mutex does not
  // allow.
  auto account = load(Lock::Held);
  if (!account) return unexpected(std::string(kNotSignedIn));
  // Another caller may have refreshed while this one waited for the lock.
  if (has_fresh_access_token(*account, clock_())) return std::move(*account);
  if (account->refreshToken.empty()) return unexpected(std::string(kSessionExpired));

  // The lock stays held during the exchange, so other writers wait for it to end. If no reply
  // comes back, the stored account is left as it was.
  auto reply = refresher(account->refreshToken);
  if (!reply) return unexpected(std::move(reply).error());
  if (reply->status != 200) {
    clear_locked();
    return unexpected(std::string(kSessionRevoked));
  }
  StoredAccount refreshed = refreshed_account(std::move(*account), reply->body, clock_());
  // The new tokens are stored before they are handed out; if saving fails, the caller gets the
  // error instead of the account.
  LF_TRY(save_locked(refreshed));
  return refreshed;
}

}  // namespace lf
