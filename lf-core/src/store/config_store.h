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
// The mutex is not re-entrant: code holding a ConfigLock must not call load_config or
// save_config_file, nor take the host-state lock.

#include <filesystem>
#include <mutex>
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
  // Takes and releases both locks itself; fails without writing when the file lock fails.
  StoreStatus save_config_file(const Config& config) const;

  // The read-modify-write, step by step: lock(), read_config_file, change, write_config_json,
  // drop the lock. The lock fails with StoreError::Io; nothing is read or written then.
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
  std::filesystem::path data_dir_;
  BuiltinMerge merge_builtins_;
};

}  // namespace lf
