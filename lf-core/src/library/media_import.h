#pragma once

// Adding the user's own files to the wallpaper library: chosen files, and the files found in
// the library's own folders. Blocking work for a worker thread: copies, probes, thumbnails and
// one read-modify-write of config.json at the end of a batch.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/thumbnail_batch.h"
#include "model/command_replies.h"
#include "model/config.h"
#include "model/wallpaper_item.h"
#include "store/config_store.h"
#include "store/folders.h"
#include "util/expected.h"

namespace lf {

// What an import works on: the folders, the store of their data folder, how new item ids are
// made (version 4 UUID texts) and how thumbnails are made.
struct ImportEnvironment {
  FolderEnvironment folders;
  ConfigStore store;
  std::function<std::string()> new_id;
  ThumbnailOptions thumbnails = {};
};

// The kind an extension (lower-cased in ASCII) names: video, image or web; none otherwise.
std::optional<WallpaperKind> kind_from_extension(const std::filesystem::path& path);

// True for a ".lfp" name, in any letter case.
bool is_package_path(const std::filesystem::path& path);

// The canonical form as UTF-8 text (invalid bytes replaced); the path's own text when it
// cannot be resolved.
std::string canonical_path_text(const std::filesystem::path& path);

// What one batch did, before anything is saved.
struct ImportBatch {
  std::vector<WallpaperItem> added;  // in processing order
  std::uint64_t skipped = 0;
  std::vector<std::string> errors;  // "{path}: {cause}" and the like, in processing order
};

// Imports the paths in order against the library of `config` (which is not changed): a path
// already in the library is skipped, a failure becomes an error text, and never stops the
// batch. Only regular files are read; a folder, fifo or device is the error
// "{path}: 无法打开文件: {system error}" (a ".lfp" one: "{path}: 无法打开壁纸包: {system error}").
ImportBatch import_media_file(const std::vector<std::string>& paths, const Config& config,
                              const ImportEnvironment& env);

// Appends the added items to the stored library under both configuration locks, leaving out
// those whose id or canonical path it already holds; gives the written document. Failure:
// "保存壁纸库失败: {}".
Expected<Config, std::string> store_imported_items(const std::vector<WallpaperItem>& added,
                                                   const ConfigStore& store);

// Imports the chosen files and saves the library once. Fails only with "保存壁纸库失败: {}".
Expected<ImportResult, std::string> import_files_blocking(const std::vector<std::string>& paths,
                                                          const ImportEnvironment& env);

// The importable files directly inside the library root and its "media" and "exports" folders,
// in that order; an exported package of an item the library holds is left out.
std::vector<std::string> scan_library_files(const std::filesystem::path& root,
                                            const std::set<std::string>& library_ids);

// Writes missing built-in packages, then imports the files the scan finds and saves once.
Expected<ImportResult, std::string> scan_wallpaper_dir_blocking(const ImportEnvironment& env);

}  // namespace lf
