/*
 * Reports on the wallpaper library folder and moves the library to another one. The entry points
 * without a LibraryFolderContext build one from the running process. The report path loads the
 * configuration, lets missing built-in packages be written, saves their paths and then counts
 * files. The move path holds the configuration lock from reading the configuration to writing it:
 * it checks the target, carries files across, re-roots stored paths and writes config.json last,
 * so an earlier failure leaves the stored configuration as it was. Causes travel up as texts and
 * get one common prefix at the end.
 */
#include "library/library_folder.h"

#include "util/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

#include "library/builtin_packages.h"
#include "store/builtin_catalog.h"
#include "util/ascii.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSaveFailed = "保存壁纸存储路径失败: ";
constexpr std::string_view kUnwritableTarget = "目标目录不可写或无权限: ";
constexpr std::string_view kTargetInitFailed = "初始化目标壁纸目录失败: ";
constexpr std::string_view kNestedTarget =
    "目标目录不能位于原壁纸目录内部或包含原壁纸目录，请选择独立文件夹";

// Linux paths are plain bytes, while the report and the error texts need valid UTF-8. The result
// is for display: once a byte is replaced it no longer names the file.
std::string path_text(const fs::path& path) {
  return to_valid_utf8(path.native());
}

std::string concat(std::string_view head, std::string_view tail) {
  std::string text(head);
  text += tail;
  return text;
}

// The configured text with its surrounding white space removed; none when nothing is left.
std::optional<std::string> configured_text(const std::optional<std::string>& setting) {
  // An unset and a blank setting come out the same, and both mean the default folder; "
  // /data/walls " gives "/data/walls".
  if (!setting) return std::nullopt;
  const std::string_view trimmed = trim_unicode_white_space(*setting);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Ignores ASCII case: "a.LFP" counts, "a.lfpx" fails the length test. A file named just ".lfp" has
// no extension for std::filesystem and does not count. The length test also keeps extension[i + 1]
// in range.
bool has_package_extension(const fs::path& name) {
  const std::string extension = name.extension().native();
  if (extension.size() != 4 || extension[0] != '.') return false;
  constexpr std::string_view kLfp = "lfp";
  for (std::size_t i = 0; i < kLfp.size(); ++i) {
    if (to_ascii_lower(extension[i + 1]) != kLfp[i]) return false;
  }
  return true;
}

// Entries of any kind named *.lfp; a folder that cannot be listed holds none.
std::uint64_t count_packages(const fs::path& dir) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return 0;
  std::uint64_t count = 0;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    if (has_package_extension(it->path().filename())) ++count;
  }
  return count;
}

// Points the built-in items of the stored configuration at the packages just written. Skipped
// when the file lock cannot be had; a failed write is dropped.
void store_builtin_paths(const ConfigStore& store, Config& config) {
  std::map<std::string, std::string> paths;
  // Empty paths are left out, so a built-in item without a file cannot blank a path that is
  // stored.
  for (const WallpaperItem& item : config.wallpapers) {
    if (item.builtin && !item.path.empty()) paths[item.id] = item.path;
  }
  auto held = store.lock();
  if (!held) return;
  // Reads the file again under the lock and changes just the paths in that copy, so whatever else
  // was saved since `config` was loaded is kept.
  Config stored = store.read_config_file(*held);
  for (WallpaperItem& item : stored.wallpapers) {
    if (auto found = paths.find(item.id); found != paths.end()) item.path = found->second;
  }
  // The caller's configuration is replaced after a successful write; otherwise it keeps the paths
  // it came with.
  if (store.write_config_json(stored, *held)) config = std::move(stored);
}

// Rewrites the text in place when rebase_path gives a new location and reports whether it did;
// without one the text stays untouched.
bool rebase_text(std::string& text, const fs::path& old_root, const fs::path& new_root) {
  auto moved = rebase_path(fs::path(text), old_root, new_root);
  if (!moved) return false;
  text = moved->native();
  return true;
}

bool rebase_text(std::optional<std::string>& text, const fs::path& old_root,
                 const fs::path& new_root) {
  return text && rebase_text(*text, old_root, new_root);
}

// Re-roots every stored path of each item; gives how many items changed.
std::uint64_t rebase_library_paths(std::vector<WallpaperItem>& items, const fs::path& old_root,
                                   const fs::path& new_root) {
  std::uint64_t updated = 0;
  for (WallpaperItem& item : items) {
    // `|=` evaluates the call on its right each time, where `||` would stop at the first path that
    // changed. An item whose path, thumbnail and two variants are re-rooted still adds 1 to the
    // count.
    bool changed = rebase_text(item.path, old_root, new_root);
    changed |= rebase_text(item.thumbnail, old_root, new_root);
    for (MediaVariant& variant : item.variants)
      changed |= rebase_text(variant.path, old_root, new_root);
    if (item.scene) {
      changed |= rebase_text(item.scene->backgroundImage, old_root, new_root);
      for (SceneLayer& layer : item.scene->layers)
        changed |= rebase_text(layer.imagePath, old_root, new_root);
    }
    if (changed) ++updated;
  }
  return updated;
}

struct MoveOutcome {
  Config config;
  std::uint64_t migrated_files = 0;
  std::uint64_t updated_items = 0;
};

// The move under both configuration locks, released on every way out.
Expected<MoveOutcome, std::string> move_library(const std::optional<std::string>& target_text,
                                                bool migrate_files,
                                                const LibraryFolderContext& context) {
  auto held = context.store.lock();
  if (!held) return unexpected(held.error().io_error().message());
  // Read under the lock that the final write also uses, so no save by another holder of the lock
  // can fall between the two.
  MoveOutcome outcome{.config = context.store.read_config_file(*held)};
  Config& config = outcome.config;

  // The old root must come from the setting as stored, before it is overwritten below.
  const fs::path old_root = resolve_wallpaper_dir(config.settings.wallpaperDir, context.env);
  const fs::path new_root =
      target_text ? fs::path(*target_text) : default_wallpaper_dir(context.env).path;
  // The target is tested and its folders are made before a file moves, so an unusable target
  // leaves the old library untouched.
  if (!is_dir_writable(new_root)) return unexpected(concat(kUnwritableTarget, path_text(new_root)));
  if (auto made = ensure_library_dirs(new_root); !made) {
    return unexpected(concat(kTargetInitFailed, made.error().message()));
  }

  // When both roots are the same folder there is nothing to move or re-root, but the built-in
  // packages are still synced and the setting is still stored.
  if (normalized_components(old_root) != normalized_components(new_root)) {
    if (migrate_files) {
      // Nested roots would make the walk meet its own output: with /lib moving to /lib/media/new,
      // the files of media would go into a folder below media.
      if (path_is_within(new_root, old_root) || path_is_within(old_root, new_root)) {
        return unexpected(std::string(kNestedTarget));
      }
      auto moved = migrate_library_content(old_root, new_root, context.mover);
      if (!moved) return unexpected(std::move(moved).error());
      outcome.migrated_files = *moved;
    }
    // Runs with or without migrate_files, on the configuration in memory; the stored one changes
    // at the final write.
    outcome.updated_items = rebase_library_paths(config.wallpapers, old_root, new_root);
  }

  // Comes after the migration, which deletes the old root's built-in folder instead of moving it;
  // this call supplies the packages at the new root.
  if (auto synced = sync_builtin_packages(config.wallpapers, new_root); !synced) {
    return unexpected(std::move(synced).error());
  }
  // With no target the setting is stored as none, not as the path of the default folder.
  config.settings.wallpaperDir = target_text;
  if (auto written = context.store.write_config_json(config, *held); !written) {
    return unexpected(written.error().to_string());
  }
  return outcome;
}

}  // namespace

LibraryFolderContext LibraryFolderContext::of_process() {
  return of_environment(FolderEnvironment::of_process());
}

LibraryFolderContext LibraryFolderContext::of_environment(FolderEnvironment env) {
  // Built before `env` is moved into the result, since app_data_dir still reads it.
  ConfigStore store(app_data_dir(env));
  return LibraryFolderContext{
      .env = std::move(env), .store = std::move(store), .mover = FileMover{}};
}

WallpaperStorageInfo collect_storage_info(const Settings& settings) {
  return collect_storage_info(settings, FolderEnvironment::of_process());
}

WallpaperStorageInfo collect_storage_info(const Settings& settings, const FolderEnvironment& env) {
  const DefaultWallpaperDir fallback = default_wallpaper_dir(env);
  const fs::path root = resolve_wallpaper_dir(settings.wallpaperDir, env);
  (void)ensure_library_dirs(root);
  WallpaperStorageInfo info;
  count_files_recursive(root, 0, info.fileCount, info.totalBytes);
  // The folder name must match kBuiltinFolder in library_migration.cpp, which deletes that folder
  // of the old root during a move.
  info.builtinCount = count_packages(root / "内置壁纸");
  info.currentDir = path_text(root);
  info.defaultDir = path_text(fallback.path);
  info.exeDir = path_text(exe_dir(env));
  info.isCustom = configured_text(settings.wallpaperDir).has_value();
  info.fellBackFromExeDir = fallback.fell_back_from_exe_dir;
  info.copyOnImport = settings.copyOnImport;
  info.builtinDir = path_text(root / "内置壁纸");
  info.mediaDir = path_text(root / "media");
  info.exportsDir = path_text(root / "exports");
  info.snapshotsDir = path_text(root / "snapshots");
  info.backupsDir = path_text(root / "backups");
  info.studioDir = path_text(root / "studio");
  return info;
}

WallpaperStorageInfo get_wallpaper_storage_info_blocking() {
  return get_wallpaper_storage_info_blocking(LibraryFolderContext::of_process());
}

WallpaperStorageInfo get_wallpaper_storage_info_blocking(const LibraryFolderContext& context) {
  Config config = context.store.load_config();
  const fs::path root = resolve_wallpaper_dir(config.settings.wallpaperDir, context.env);
  auto synced = sync_builtin_packages(config.wallpapers, root);
  // A count of zero skips the lock and the write. A failed sync is passed over, and the report
  // still follows.
  if (synced && *synced > 0) store_builtin_paths(context.store, config);
  return collect_storage_info(config.settings, context.env);
}

Expected<WallpaperDirMoveResult, std::string> set_wallpaper_dir_blocking(
    const std::optional<std::string>& new_dir, bool migrate_files) {
  return set_wallpaper_dir_blocking(new_dir, migrate_files, LibraryFolderContext::of_process());
}

Expected<WallpaperDirMoveResult, std::string> set_wallpaper_dir_blocking(
    const std::optional<std::string>& new_dir, bool migrate_files,
    const LibraryFolderContext& context) {
  (void)ensure_data_dirs(context.env);
  auto outcome = move_library(configured_text(new_dir), migrate_files, context);
  if (!outcome) return unexpected(concat(kSaveFailed, outcome.error()));
  WallpaperDirMoveResult result;
  // Must come before the configuration is moved into the result, because the report still reads
  // its settings.
  result.storage = collect_storage_info(outcome->config.settings, context.env);
  result.config = std::move(outcome->config);
  result.migratedFiles = outcome->migrated_files;
  result.updatedItems = outcome->updated_items;
  return result;
}

}  // namespace lf
