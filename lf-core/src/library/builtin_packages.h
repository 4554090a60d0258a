#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/wallpaper_item.h"
#include "util/expected.h"

namespace lf {

// Writes the package of every built-in item that lacks one into "内置壁纸" of the library root
// and points the item's path at it, in the list only. Gives the number of changes (a new
// package and a new path count one each) or the first failure's text.
Expected<std::uint64_t, std::string> sync_builtin_packages(
    std::vector<WallpaperItem>& wallpapers, const std::filesystem::path& library_root);

}  // namespace lf
