#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/package_archive.h"
#include "model/wallpaper_item.h"

namespace lf {

// The entry name made from a source file's name: every character other than an ASCII letter,
// digit, "-", "." or "_" becomes one "_", and a "." right after another "." becomes "_" as
// well. `fallback` stands in for a path without a file name, a name that is not UTF-8 and a
// name that would begin with ".". The result never holds "/", "\" or "..".
std::string package_entry_name(std::string_view source_path, std::string_view fallback);

// Writes `item` and its files as a .lfp package at `out_path`, creating the missing parent
// folders. The package is written beside the destination under a temporary name and moved into
// place when complete: a failed export leaves no file behind and an existing file at
// `out_path` unchanged. Missing media, preview, variant and scene image files are left out.
// Failures: the system's error text when the parent folder cannot be made,
// "无法创建壁纸包文件: {}" when the file cannot be made or moved into place, the texts of
// add_package_file, and the ZIP writer's text when the archive cannot be finished.
// `deflate` chooses how the entries are compressed; the archives differ only in their
// compressed data.
PackageStatus export_package(const WallpaperItem& item, const std::filesystem::path& out_path,
                             DeflateMode deflate = DeflateMode::Parallel);

// Exports the first item of `library` whose id is `wallpaper_id`; "找不到该壁纸条目" when none.
PackageStatus export_library_item(const std::vector<WallpaperItem>& library,
                                  std::string_view wallpaper_id,
                                  const std::filesystem::path& out_path);

}  // namespace lf
