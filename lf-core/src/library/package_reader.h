#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/wallpaper_item.h"
#include "util/expected.h"

namespace lf {

// What a package may hold; a value fails only when it is above its limit.
struct PackageLimits {
  std::size_t max_entries = 200;                  // central directory, folder entries included
  std::uint64_t max_entry_bytes = 536'870'912;    // one file entry, declared and produced
  std::uint64_t max_total_bytes = 1'073'741'824;  // all file entries, declared and produced
};

// The path under `base` that the package path `name` stands for: "/" is the only separator,
// empty and "." components are dropped. Refuses an absolute name, any ".." component and a
// name with nothing left.
Expected<std::filesystem::path, std::string> safe_package_entry_path(
    const std::filesystem::path& base, std::string_view name);

// Unpacks the package `lfp` into a new folder under `packages_dir`, named with the new item's
// id, copies its preview to "{id}.png" in `thumbs_dir` and returns the new library item. The
// archive is checked against `limits` before anything is unpacked, and again while unpacking.
// On failure no package folder is left behind.
Expected<WallpaperItem, std::string> import_package(const std::filesystem::path& lfp,
                                                    const std::filesystem::path& packages_dir,
                                                    const std::filesystem::path& thumbs_dir,
                                                    const PackageLimits& limits = {});

}  // namespace lf
