#pragma once

// Where the wallpaper library lives: the storage report and the move of the library to another
// folder. Both are blocking work for a worker thread, never for the main thread or the one
// that delivers IPC calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/library_migration.h"
#include "model/config.h"
#include "store/config_store.h"
#include "store/folders.h"
#include "util/expected.h"

namespace lf {

// The storage report. Paths are UTF-8 texts (invalid bytes replaced).
struct WallpaperStorageInfo {
  static constexpr std::string_view json_name = "WallpaperStorageInfo";

  std::string currentDir;
  std::string defaultDir;
  std::string exeDir;
  bool isCustom = false;  // a folder is configured, whether or not it is usable
  bool fellBackFromExeDir = false;
  bool copyOnImport = true;
  std::string builtinDir;
  std::string mediaDir;
  std::string exportsDir;
  std::string snapshotsDir;
  std::string backupsDir;
  std::string studioDir;
  std::uint64_t fileCount = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t builtinCount = 0;

  template <class V>
  static void fields(V& v) {
    v.field("currentDir", &WallpaperStorageInfo::currentDir);
    v.field("defaultDir", &WallpaperStorageInfo::defaultDir);
    v.field("exeDir", &WallpaperStorageInfo::exeDir);
    v.field("isCustom", &WallpaperStorageInfo::isCustom);
    v.field("fellBackFromExeDir", &WallpaperStorageInfo::fellBackFromExeDir);
    v.field("copyOnImport", &WallpaperStorageInfo::copyOnImport);
    v.field("builtinDir", &WallpaperStorageInfo::builtinDir);
    v.field("mediaDir", &WallpaperStorageInfo::mediaDir);
    v.field("exportsDir", &WallpaperStorageInfo::exportsDir);
    v.field("snapshotsDir", &WallpaperStorageInfo::snapshotsDir);
    v.field("backupsDir", &WallpaperStorageInfo::backupsDir);
    v.field("studioDir", &WallpaperStorageInfo::studioDir);
    v.field("fileCount", &WallpaperStorageInfo::fileCount);
    v.field("totalBytes", &WallpaperStorageInfo::totalBytes);
    v.field("builtinCount", &WallpaperStorageInfo::builtinCount);
  }

  bool operator==(const WallpaperStorageInfo&) const = default;
};

// The reply of a library move.
struct WallpaperDirMoveResult {
  static constexpr std::string_view json_name = "WallpaperDirMoveResult";

  Config config;  // as saved by the move
  WallpaperStorageInfo storage;
  std::uint64_t migratedFiles = 0;
  std::uint64_t updatedItems = 0;  // items with at least one path re-rooted

  template <class V>
  static void fields(V& v) {
    v.field("config", &WallpaperDirMoveResult::config);
    v.field("storage", &WallpaperDirMoveResult::storage);
    v.field("migratedFiles", &WallpaperDirMoveResult::migratedFiles);
    v.field("updatedItems", &WallpaperDirMoveResult::updatedItems);
  }
};

// What the library work reads and changes: the folder environment, the configuration store
// of its data folder, and how files are moved.
struct LibraryFolderContext {
  FolderEnvironment env;
  ConfigStore store;
  FileMover mover;

  // The running process: its environment, the store of app_data_dir, the system's calls.
  static LibraryFolderContext of_process();
  // The given environment with the store of its data folder.
  static LibraryFolderContext of_environment(FolderEnvironment env);
};

// The report for these settings. Creates the library folders; never fails (what cannot be
// read counts zero).
WallpaperStorageInfo collect_storage_info(const Settings& settings);
WallpaperStorageInfo collect_storage_info(const Settings& settings, const FolderEnvironment& env);

// Writes missing built-in packages into the library in use, stores their paths when that
// changed anything (dropping a failure), and reports. Takes the configuration locks itself,
// briefly.
WallpaperStorageInfo get_wallpaper_storage_info_blocking();
WallpaperStorageInfo get_wallpaper_storage_info_blocking(const LibraryFolderContext& context);

// Moves the library to new_dir (none or blank: the default folder), carrying its files across
// when migrate_files is set, re-rooting the library's paths and storing the folder in the
// settings. Holds both configuration locks for the whole move. On failure config.json is
// unchanged and files moved so far stay in their new place; the text is
// "保存壁纸存储路径失败: {}" around the cause.
Expected<WallpaperDirMoveResult, std::string> set_wallpaper_dir_blocking(
    const std::optional<std::string>& new_dir, bool migrate_files);
Expected<WallpaperDirMoveResult, std::string> set_wallpaper_dir_blocking(
    const std::optional<std::string>& new_dir, bool migrate_files,
    const LibraryFolderContext& context);

}  // namespace lf
