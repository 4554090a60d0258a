/*
 * Loads and saves one JSON configuration document so that a damaged file or an interrupted save
 * still leaves something usable. A load compares the file's stamp with the kept document; on a
 * mismatch it reads and parses the file, and falls back to the last-good copy and then to
 * defaults. A save serializes the document, writes a synced temporary, refreshes the last-good
 * copy and renames the temporary into place. The store's methods take the process mutex first and
 * the file lock second, and use the kept document only under that mutex, while the path-level read
 * and write functions leave the locking to their callers.
 */
#include "store/config_store.h"

#include "store/builtin_catalog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>

#include "json/codec.h"
#include "store/folders.h"
#include "util/file_io.h"
#include "util/os_error.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMinimumVersion = 3;

// Appends to the whole path text and leaves the extension alone: "config.json" with ".bak" gives
// "config.json.bak" in the same folder, so a rename between the two needs no copying.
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

// The last-good copy gets the same parsing and corrections as the main file, but one that fails is
// left where it is, not moved aside.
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
void copy_lastgood_if_it_parses(const fs::path& config_path) {
  // The error is not looked at: it makes is_regular_file give false, so a first save, with no
  // config.json yet, leaves here.
  std::error_code ec;
  if (!fs::is_regular_file(config_path, ec)) return;
  auto text = read_text_once(config_path);
  if (!text || !Config::from_json_text(*text)) return;
  write_lastgood_copy(lastgood_path(config_path), *text);
}

// config.json.lastgood becomes a second name of config.json's file, in one rename.
bool link_lastgood(const fs::path& config_path) {
  // link() refuses a name that already exists, so the link is made under a temporary name and
  // renamed over the last-good copy, which is then never absent in between. When a save later
  // renames new text over config.json, this second name still holds the old file.
  const fs::path lastgood = lastgood_path(config_path);
  const fs::path temp = temp_path_for(lastgood);
  if (::link(config_path.c_str(), temp.c_str()) != 0) return false;
  const bool renamed = ::rename(temp.c_str(), lastgood.c_str()) == 0;
  // A rename between two names of one file leaves both.
  ::unlink(temp.c_str());
  return renamed;
}

std::int64_t nanoseconds(const timespec& time) {
  return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// The change time is left out because a rename may update it, which would make the file just
// installed look like a different one.
bool same_written_file(const FileVersion& installed, const FileVersion& written) {
  return installed.device == written.device && installed.inode == written.inode &&
         installed.size == written.size && installed.modified_ns == written.modified_ns;
}

// What a load of a file holding the text gives; null where that load would fall back.
std::shared_ptr<const Config> config_loaded_from(std::string_view text,
                                                 BuiltinMerge merge_builtins) {
  // These checks stand in for the ones a read from disk makes. Without them a document could be
  // kept in memory that the next load from the file would refuse.
  if (text.size() > kMaxTextFileBytes || !is_valid_utf8(text)) return nullptr;
  auto config = parse_config(text, merge_builtins);
  if (!config) return nullptr;
  return std::make_shared<const Config>(std::move(*config));
}

// The pretty text as write_config_json gives it, in a buffer sized for about `expected` bytes so
// that a large document is not copied as it grows.
json::Result<std::string> pretty_text(const Config& config, std::size_t expected) {
  std::string text;
  // A sixteenth of headroom lets the document grow a little without reallocating: 1,600,000
  // expected bytes reserve 1,700,000. Zero, when no earlier size is known, reserves nothing.
  text.reserve(expected + expected / 16);
  if (auto written = json::append_text(text, config, json::Layout::Pretty); !written) {
    return unexpected(std::move(written).error());
  }
  return text;
}

// The flag tells read_shared whether the document really came from config.json and so may be kept
// under that file's stamp.
struct ReadOutcome {
  Config config;
  bool from_config_file = false;
};

ReadOutcome read_config_outcome(const fs::path& config_path, BuiltinMerge merge_builtins) {
  // stat follows symbolic links, so a link to a regular file is read like the file itself.
  struct stat info {};
  if (::stat(config_path.c_str(), &info) != 0)
    return {fallback_config(config_path, merge_builtins)};
  // A folder, fifo or device in its place stays, unread.
  if (!S_ISREG(info.st_mode)) return {fallback_config(config_path, merge_builtins)};
  auto text = read_text_with_retry(config_path);
  if (!text) {
    // A file that can't be read (or is too large, or isn't UTF-8) may still be the only copy of
    // the user's library.
    move_aside(config_path);
    return {fallback_config(config_path, merge_builtins)};
  }
  auto config = parse_config(*text, merge_builtins);
  if (config) return {std::move(*config), true};
  move_aside(config_path);
  return {fallback_config(config_path, merge_builtins)};
}

StoreStatus create_parent(const fs::path& config_path) {
  if (config_path.has_parent_path()) {
    if (auto made = create_dir_all(config_path.parent_path()); !made) {
      return unexpected(StoreError::io(made.error()));
    }
  }
  return {};
}

// "{name}.{pid}.{n}.tmp", the form temp_path_for gives.
bool is_temp_name_of(std::string_view entry, std::string_view name) {
  // With the name "config.json", the entry "config.json.412.7.tmp" leaves ".412.7", two numbers,
  // and matches. "config.json.lastgood.412.7.tmp" leaves ".lastgood.412.7" and fails at its first
  // piece, which is why the caller tests both names.
  constexpr std::string_view kTail = ".tmp";
  if (!entry.starts_with(name) || !entry.ends_with(kTail)) return false;
  entry.remove_prefix(name.size());
  entry.remove_suffix(kTail.size());
  int numbers = 0;
  while (!entry.empty()) {
    if (entry.front() != '.' || entry.size() < 2) return false;
    entry.remove_prefix(1);
    // When the digits run to the end the search gives npos, and min turns that into the remaining
    // length.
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
  // A folder that can't be opened gives an end iterator, so the cleanup is skipped and the lock is
  // still granted.
  for (const auto& entry : fs::directory_iterator(config_path.parent_path(), ec)) {
    const std::string name = entry.path().filename().native();
    if (!is_temp_name_of(name, config_name) && !is_temp_name_of(name, lastgood_name)) continue;
    std::error_code type_error;
    // A folder or fifo whose name happens to fit the pattern stays.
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
    // Closing the descriptor held so far releases its lock. The -1 left in the source keeps its
    // destructor from closing the same descriptor again.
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
  // One mutex serves the whole process, so stores of different data folders also wait for each
  // other.
  static std::mutex config_mutex;
  return std::unique_lock<std::mutex>(config_mutex);
}

Expected<ConfigFileLock, std::error_code> lock_config_file(const fs::path& config_path) {
  if (config_path.has_parent_path()) LF_TRY(create_dir_all(config_path.parent_path()));
  // The lock needs a file that is never replaced. A flock belongs to the opened file, so one on
  // config.json would stay with the old file after a save's rename, and a process opening the new
  // file would not wait.
  const fs::path lock_path = with_suffix(config_path, ".lock");
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return unexpected(last_os_error());
  // From here the object owns the descriptor, so the error return below closes it too.
  ConfigFileLock lock(fd);
  // A signal can interrupt the wait without the lock being taken; only then is it tried again.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return unexpected(last_os_error());
  }
  remove_orphan_temp_files(config_path);
  return lock;
}

json::Result<Config> parse_config(std::string_view text, BuiltinMerge merge_builtins) {
  auto config = Config::from_json_text(text);
  if (!config) return config;
  // Version 1 becomes 3 while 5 stays 5; a volume of 1.4 becomes 1.0. The corrections touch only
  // the parsed object, and the file changes at the next save.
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

std::optional<FileVersion> regular_file_version(const fs::path& path) {
  struct stat info {};
  // lstat gives a symbolic link no stamp, since the link's own times would not show an edit of its
  // target. A document read through a link is therefore parsed again on each load.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileVersion{.device = info.st_dev,
                     .inode = info.st_ino,
                     .size = info.st_size,
                     .modified_ns = nanoseconds(info.st_mtim),
                     .changed_ns = nanoseconds(info.st_ctim)};
}

Config read_config_file(const fs::path& config_path, BuiltinMerge merge_builtins) {
  return read_config_outcome(config_path, merge_builtins).config;
}

Expected<fs::path, StoreError> write_synced_temp(std::string_view text,
                                                 const fs::path& config_path) {
  fs::path temp = temp_path_for(config_path);
  if (auto written = write_new_synced_file(temp, text); !written) {
    return unexpected(StoreError::io(written.error()));
  }
  return temp;
}

void keep_lastgood(const fs::path& config_path, const std::optional<FileVersion>& known) {
  // The stamp is compared again right before linking: if config.json was changed since it was
  // parsed, its text may be damaged and must pass the parse check before it replaces a good copy.
  if (known && regular_file_version(config_path) == known && link_lastgood(config_path)) return;
  copy_lastgood_if_it_parses(config_path);
}

StoreStatus install_temp(const fs::path& temp, const fs::path& config_path) {
  if (auto renamed = rename_with_retry(temp, config_path); !renamed) {
    ::unlink(temp.c_str());
    return unexpected(StoreError::io(renamed.error()));
  }
  return {};
}

StoreStatus write_config_json(const Config& config, const fs::path& config_path) {
  if (auto made = create_parent(config_path); !made) return made;
  // Serializing comes before the temporary file is created, so a document that can't be serialized
  // leaves none behind.
  auto text = write_config_json(config);
  if (!text) return unexpected(StoreError::json(text.error().to_string()));
  auto temp = write_synced_temp(*text, config_path);
  if (!temp) return unexpected(std::move(temp).error());
  keep_lastgood(config_path, std::nullopt);
  return install_temp(*temp, config_path);
}

ConfigStore::ConfigStore(fs::path data_dir, BuiltinMerge merge_builtins)
    : data_dir_(std::move(data_dir)), merge_builtins_(merge_builtins) {}

ConfigStore::ConfigStore() : ConfigStore(app_data_dir()) {}

ConfigStore::ConfigStore(fs::path data_dir)
    : ConfigStore(std::move(data_dir), merge_builtin_wallpapers) {}

Config ConfigStore::load_config() const {
  // The copy lets the caller change its Config without altering the kept document that other
  // holders share.
  return *load_shared_config();
}

std::shared_ptr<const Config> ConfigStore::load_shared_config() const {
  const fs::path path = config_path();
  // Declared before the file lock, so it is released after it, as in ConfigLock.
  auto mutex = lock_config_mutex();
  auto file_lock = lock_config_file(path);  // without it the file is read unlocked
  return read_shared(path);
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
  return *read_shared(lock.config_path());
}

// The stamp is taken before the read: a file changed meanwhile no longer matches it.
std::shared_ptr<const Config> ConfigStore::read_shared(const fs::path& path) const {
  // Copies of a store point to the same memory, so a document parsed through one copy serves the
  // others.
  std::optional<ParsedConfig>& parsed = memory_->parsed;
  const std::optional<FileVersion> stamp = regular_file_version(path);
  if (stamp && parsed && parsed->stamp == *stamp) return parsed->config;
  // Dropped before reading, so that a fallback leaves nothing kept and the next load looks at the
  // disk again.
  parsed.reset();
  ReadOutcome read = read_config_outcome(path, merge_builtins_);
  auto config = std::make_shared<const Config>(std::move(read.config));
  if (stamp && read.from_config_file) parsed = ParsedConfig{*stamp, config};
  return config;
}

StoreStatus ConfigStore::write_config_json(const Config& config, const ConfigLock& lock) const {
  const fs::path& path = lock.config_path();
  if (auto made = create_parent(path); !made) return made;
  std::optional<ParsedConfig>& parsed = memory_->parsed;
  auto text = pretty_text(config, parsed ? static_cast<std::size_t>(parsed->stamp.size) : 0);
  if (!text) return unexpected(StoreError::json(text.error().to_string()));
  // What the next load will find, parsed while the text goes to disk.
  auto loaded = std::async(std::launch::async | std::launch::deferred,
                           [&] { return config_loaded_from(*text, merge_builtins_); });
  // The parse task reads the text by reference. On an early return the future is destroyed before
  // the text, and its destructor waits for a running task, so the text outlives its use.
  auto temp = write_synced_temp(*text, path);
  if (!temp) return unexpected(std::move(temp).error());
  keep_lastgood(path, parsed ? std::optional(parsed->stamp) : std::nullopt);
  // Linking changes the old file's change time and the rename replaces the file, so the kept stamp
  // is out of date either way. If the install fails, the next load reads from disk.
  parsed.reset();
  const std::optional<FileVersion> written = regular_file_version(*temp);
  if (auto installed = install_temp(*temp, path); !installed) return installed;
  const std::optional<FileVersion> on_disk = regular_file_version(path);
  // Waits for the parse, or runs it here if it was deferred.
  auto config_loaded = loaded.get();
  // The document is kept only if the file now at the path is the one written here. It gets the
  // stamp taken after the rename, because that is what the next load will compare.
  if (config_loaded && written && on_disk && same_written_file(*on_disk, *written)) {
    parsed = ParsedConfig{*on_disk, std::move(config_loaded)};
  }
  return {};
}

}  // namespace lf
