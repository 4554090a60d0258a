#pragma once

// The configuration store: config.json in the data folder, read and replaced whole under a
// process-wide mutex and an exclusive flock on config.json.lock (always in that order), with
// a last-good copy and fallbacks that make every load succeed.
//
// Companion files, named by appending to the configuration path:
//   config.json.lock      empty; locked around every read or write
//   config.json.lastgood  the text config.json held before the latest save, when it parsed
//   config.json.bak       the last config.json a load could not use, moved aside
//
// A store keeps the last document it parsed, with the stamp of the file it came from: while
// config.json keeps that stamp, loads give the kept document and a save keeps the file as
// config.json.lastgood by a hard link, without reading or parsing it again.
//
// The mutex is not re-entrant: code holding a ConfigLock must not call load_config or
// save_config_file, nor take the host-state lock.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/json_error.h"
#include "model/config.h"
#include "util/expected.h"

namespace lf {

// The write side's error.
class StoreError {
 public:
  enum class Kind { Io, Json };

  StoreError() = default;
  static StoreError io(std::error_code error) { return StoreError(Kind::Io, error, {}); }
  static StoreError json(std::string message) {
    return StoreError(Kind::Json, {}, std::move(message));
  }

  Kind kind() const { return kind_; }
  const std::error_code& io_error() const { return io_; }
  // "IO error: {}" or "JSON serialization error: {}".
  std::string to_string() const;

 private:
  StoreError(Kind kind, std::error_code io, std::string json)
      : kind_(kind), io_(io), json_(std::move(json)) {}

  Kind kind_ = Kind::Io;
  std::error_code io_;
  std::string json_;
};

using StoreStatus = Expected<void, StoreError>;

// Appends the built-in wallpapers missing from a library list.
using BuiltinMerge = void (*)(std::vector<WallpaperItem>& wallpapers);

// An open descriptor of the lock file holding the exclusive lock; closing releases it.
class ConfigFileLock {
 public:
  explicit ConfigFileLock(int fd) : fd_(fd) {}
  ConfigFileLock(ConfigFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ConfigFileLock& operator=(ConfigFileLock&& other) noexcept;
  ConfigFileLock(const ConfigFileLock&) = delete;
  ConfigFileLock& operator=(const ConfigFileLock&) = delete;
  ~ConfigFileLock();

 private:
  int fd_;
};

// Both configuration locks, for one read-modify-write. Dropping it closes the lock file first,
// then releases the mutex.
class ConfigLock {
 public:
  ConfigLock(std::unique_lock<std::mutex> mutex, ConfigFileLock file, std::filesystem::path path)
      : mutex_(std::move(mutex)), file_(std::move(file)), path_(std::move(path)) {}

  const std::filesystem::path& config_path() const { return path_; }

 private:
  std::unique_lock<std::mutex> mutex_;  // declared first: released last
  ConfigFileLock file_;
  std::filesystem::path path_;
};

// What tells one version of a regular file from another: replacing the file or writing to it
// changes the stamp (a write in place of the same size within one tick of the file system's
// clock aside).
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  bool operator==(const FileVersion&) const = default;
};

// The stamp of a regular file at the path itself, not through a symbolic link; none otherwise.
std::optional<FileVersion> regular_file_version(const std::filesystem::path& path);

// A document as a load gives it, and the stamp of the config.json it was parsed from.
struct ParsedConfig {
  FileVersion stamp;
  std::shared_ptr<const Config> config;
};

// Path-level operations. Those marked "both locks" expect the caller to hold them.

std::filesystem::path lastgood_path(const std::filesystem::path& config_path);
std::filesystem::path bak_path(const std::filesystem::path& config_path);

// Waits for the process-wide configuration mutex.
std::unique_lock<std::mutex> lock_config_mutex();

// Creates the parent folder and config.json.lock as needed and takes the exclusive lock
// (blocking, no time limit). With the lock held, temporary files that killed writers left
// beside config.json and its last-good copy are removed.
Expected<ConfigFileLock, std::error_code> lock_config_file(
    const std::filesystem::path& config_path);

// Reads a Config and applies the load-time corrections: version raised to 3, volume and
// taskbar opacity clamped to 0..1, built-ins merged.
json::Result<Config> parse_config(std::string_view text, BuiltinMerge merge_builtins);

// The parsed file, or none on any failure.
std::optional<Config> try_read_config(const std::filesystem::path& path,
                                      BuiltinMerge merge_builtins);

// Both locks. Never fails: a missing or unusable file gives the last-good copy or the default
// document with the built-ins. A regular file that cannot be used is moved to
// config.json.bak first, so the next save cannot destroy it.
Config read_config_file(const std::filesystem::path& config_path, BuiltinMerge merge_builtins);

// Both locks. Writes the pretty text through a synced temporary file and a rename, refreshing
// config.json.lastgood from the file being replaced when that parsed. On failure config.json
// is unchanged.
StoreStatus write_config_json(const Config& config, const std::filesystem::path& config_path);

// The steps of a save, for callers that hold both locks; write_config_json runs them in order.
// A process that dies between two steps leaves config.json whole: the old text before the
// rename, the new one after it.
//
// The temporary file beside config.json with the synced text.
Expected<std::filesystem::path, StoreError> write_synced_temp(
    std::string_view text, const std::filesystem::path& config_path);
// Keeps config.json as config.json.lastgood when it parses: by a hard link when `known` is the
// stamp of a version known to parse, else (or when no link can be made) by a copy of the text,
// checked first. Failures leave the last-good copy as it was.
void keep_lastgood(const std::filesystem::path& config_path,
                   const std::optional<FileVersion>& known);
// Renames the temporary file over config.json; on failure removes it.
StoreStatus install_temp(const std::filesystem::path& temp,
                         const std::filesystem::path& config_path);

// The store of one data folder. A plain value; copies share the process-wide mutex.
class ConfigStore {
 public:
  ConfigStore(std::filesystem::path data_dir, BuiltinMerge merge_builtins);
  // The store of the process's data folder (app_data_dir), merging the built-in catalogue.
  ConfigStore();
  // A data folder of its own, merging the built-in catalogue.
  explicit ConfigStore(std::filesystem::path data_dir);

  // data folder joined with "config.json"
  std::filesystem::path config_path() const { return data_dir_ / "config.json"; }

  // Takes and releases both locks itself; reads without the file lock when it can't be had.
  Config load_config() const;
  // load_config without a copy: the same object while config.json keeps its stamp.
  std::shared_ptr<const Config> load_shared_config() const;
  // Takes and releases both locks itself; fails without writing when the file lock fails.
  StoreStatus save_config_file(const Config& config) const;

  // The read-modify-write, step by step: lock(), read_config_file, change, write_config_json,
  // drop the lock. The lock fails with StoreError::Io; nothing is read or written then. The
  // kept document is read and replaced under the locks only.
  Expected<ConfigLock, StoreError> lock() const;
  Config read_config_file(const ConfigLock& lock) const;
  StoreStatus write_config_json(const Config& config, const ConfigLock& lock) const;

  // The whole read-modify-write around change(Config&); gives the Config that was written.
  template <class Change>
  Expected<Config, StoreError> update_config(Change&& change) const {
    auto held = lock();
    if (!held) return unexpected(std::move(held).error());
    Config config = read_config_file(*held);
    std::forward<Change>(change)(config);
    if (auto written = write_config_json(config, *held); !written) {
      return unexpected(std::move(written).error());
    }
    return config;
  }

 private:
  // The last document parsed from config.json or written to it; none after a fallback.
  struct Memory {
    std::optional<ParsedConfig> parsed;
  };

  std::shared_ptr<const Config> read_shared(const std::filesystem::path& path) const;

  std::filesystem::path data_dir_;
  BuiltinMerge merge_builtins_;
  std::shared_ptr<Memory> memory_ = std::make_shared<Memory>();
};

}  // namespace lf
