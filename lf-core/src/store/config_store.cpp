#include "store/config_store.h"

#include "store/builtin_catalog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "store/folders.h"
#include "util/file_io.h"
#include "util/os_error.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMinimumVersion = 3;

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
  std::string text = path.native();
  text += suffix;
  return fs::path(std::move(text));
}

Config default_config(BuiltinMerge merge_builtins) {
  Config config;
  if (merge_builtins) merge_builtins(config.wallpapers);
  return config;
}

Config fallback_config(const fs::path& config_path, BuiltinMerge merge_builtins) {
  if (auto lastgood = try_read_config(lastgood_path(config_path), merge_builtins)) {
    return std::move(*lastgood);
  }
  return default_config(merge_builtins);
}

// One attempt; an older .bak is replaced and a failure is ignored.
void move_aside(const fs::path& config_path) {
  ::rename(config_path.c_str(), bak_path(config_path).c_str());
}

// The text without retries, written unsynced: a stale last-good copy costs little.
void write_lastgood_copy(const fs::path& lastgood, std::string_view text) {
  (void)replace_file_atomic(lastgood, text, Sync::Skip);
}

// Keeps the text about to be replaced when it is a readable, parsable document.
void refresh_lastgood(const fs::path& config_path) {
  std::error_code ec;
  if (!fs::is_regular_file(config_path, ec)) return;
  auto text = read_text_once(config_path);
  if (!text || !Config::from_json_text(*text)) return;
  write_lastgood_copy(lastgood_path(config_path), *text);
}

// "{name}.{pid}.{n}.tmp", the form temp_path_for gives.
bool is_temp_name_of(std::string_view entry, std::string_view name) {
  constexpr std::string_view kTail = ".tmp";
  if (!entry.starts_with(name) || !entry.ends_with(kTail)) return false;
  entry.remove_prefix(name.size());
  entry.remove_suffix(kTail.size());
  int numbers = 0;
  while (!entry.empty()) {
    if (entry.front() != '.' || entry.size() < 2) return false;
    entry.remove_prefix(1);
    const auto digits = std::min(entry.find_first_not_of("0123456789"), entry.size());
    if (digits == 0) return false;
    entry.remove_prefix(digits);
    ++numbers;
  }
  return numbers == 2;
}

// Temporary files of config.json and its last-good copy that a killed writer left behind.
// Only called with the file lock held, when no writer can be between its write and rename.
void remove_orphan_temp_files(const fs::path& config_path) {
  const std::string config_name = config_path.filename().native();
  const std::string lastgood_name = lastgood_path(config_path).filename().native();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(config_path.parent_path(), ec)) {
    const std::string name = entry.path().filename().native();
    if (!is_temp_name_of(name, config_name) && !is_temp_name_of(name, lastgood_name)) continue;
    std::error_code type_error;
    if (entry.is_regular_file(type_error)) ::unlink(entry.path().c_str());
  }
}

}  // namespace

std::string StoreError::to_string() const {
  if (kind_ == Kind::Json) return "JSON serialization error: " + json_;
  return "IO error: " + io_.message();
}

ConfigFileLock& ConfigFileLock::operator=(ConfigFileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ConfigFileLock::~ConfigFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

fs::path lastgood_path(const fs::path& config_path) {
  return with_suffix(config_path, ".lastgood");
}

fs::path bak_path(const fs::path& config_path) {
  return with_suffix(config_path, ".bak");
}

std::unique_lock<std::mutex> lock_config_mutex() {
  static std::mutex config_mutex;
  return std::unique_lock<std::mutex>(config_mutex);
}

Expected<ConfigFileLock, std::error_code> lock_config_file(const fs::path& config_path) {
  if (config_path.has_parent_path()) LF_TRY(create_dir_all(config_path.parent_path()));
  const fs::path lock_path = with_suffix(config_path, ".lock");
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return unexpected(last_os_error());
  ConfigFileLock lock(fd);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return unexpected(last_os_error());
  }
  remove_orphan_temp_files(config_path);
  return lock;
}

json::Result<Config> parse_config(std::string_view text, BuiltinMerge merge_builtins) {
  auto config = Config::from_json_text(text);
  if (!config) return config;
  config->version = std::max(config->version, kMinimumVersion);
  config->settings.volume = std::clamp(config->settings.volume, 0.0f, 1.0f);
  config->settings.taskbarOpacity = std::clamp(config->settings.taskbarOpacity, 0.0f, 1.0f);
  if (merge_builtins) merge_builtins(config->wallpapers);
  return config;
}

std::optional<Config> try_read_config(const fs::path& path, BuiltinMerge merge_builtins) {
  auto text = read_text_with_retry(path);
  if (!text) return std::nullopt;
  auto config = parse_config(*text, merge_builtins);
  if (!config) return std::nullopt;
  return std::move(*config);
}

Config read_config_file(const fs::path& config_path, BuiltinMerge merge_builtins) {
  struct stat info {};
  if (::stat(config_path.c_str(), &info) != 0) return fallback_config(config_path, merge_builtins);
  // A folder, fifo or device in its place stays, unread.
  if (!S_ISREG(info.st_mode)) return fallback_config(config_path, merge_builtins);
  auto text = read_text_with_retry(config_path);
  if (!text) {
    // A file that can't be read (or is too large, or isn't UTF-8) may still be the only copy of
    // the user's library.
    move_aside(config_path);
    return fallback_config(config_path, merge_builtins);
  }
  auto config = parse_config(*text, merge_builtins);
  if (config) return std::move(*config);
  move_aside(config_path);
  return fallback_config(config_path, merge_builtins);
}

StoreStatus write_config_json(const Config& config, const fs::path& config_path) {
  if (config_path.has_parent_path()) {
    if (auto made = create_dir_all(config_path.parent_path()); !made) {
      return unexpected(StoreError::io(made.error()));
    }
  }
  auto text = write_config_json(config);
  if (!text) return unexpected(StoreError::json(text.error().to_string()));
  const fs::path temp = temp_path_for(config_path);
  if (auto written = write_new_synced_file(temp, *text); !written) {
    return unexpected(StoreError::io(written.error()));
  }
  refresh_lastgood(config_path);
  if (auto renamed = rename_with_retry(temp, config_path); !renamed) {
    ::unlink(temp.c_str());
    return unexpected(StoreError::io(renamed.error()));
  }
  return {};
}

ConfigStore::ConfigStore(fs::path data_dir, BuiltinMerge merge_builtins)
    : data_dir_(std::move(data_dir)), merge_builtins_(merge_builtins) {}

ConfigStore::ConfigStore() : ConfigStore(app_data_dir()) {}

ConfigStore::ConfigStore(fs::path data_dir)
    : ConfigStore(std::move(data_dir), merge_builtin_wallpapers) {}

Config ConfigStore::load_config() const {
  const fs::path path = config_path();
  auto mutex = lock_config_mutex();
  auto file_lock = lock_config_file(path);  // without it the file is read unlocked
  return lf::read_config_file(path, merge_builtins_);
}

StoreStatus ConfigStore::save_config_file(const Config& config) const {
  auto held = lock();
  if (!held) return unexpected(std::move(held).error());
  return write_config_json(config, *held);
}

Expected<ConfigLock, StoreError> ConfigStore::lock() const {
  fs::path path = config_path();
  auto mutex = lock_config_mutex();
  auto file_lock = lock_config_file(path);
  if (!file_lock) return unexpected(StoreError::io(file_lock.error()));
  return ConfigLock(std::move(mutex), std::move(*file_lock), std::move(path));
}

Config ConfigStore::read_config_file(const ConfigLock& lock) const {
  return lf::read_config_file(lock.config_path(), merge_builtins_);
}

StoreStatus ConfigStore::write_config_json(const Config& config, const ConfigLock& lock) const {
  return lf::write_config_json(config, lock.config_path());
}

}  // namespace lf
