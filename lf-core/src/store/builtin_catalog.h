#pragma once

#include <string>
#include <vector>

#include "model/wallpaper_item.h"

namespace lf {

// The built-in wallpapers (seven shaders, three scenes) in catalogue order, each a complete item
// whose `path` is empty until its package file is written. A new list on every call. They are
// data/builtin-catalog.json, compiled in and read once; the front end imports the same file.
std::vector<WallpaperItem> builtin_wallpapers();

// Appends, in catalogue order, every built-in wallpaper whose id (exact text) is not yet in the
// list. Items already in the list are never changed, moved or removed.
void merge_builtin_wallpapers(std::vector<WallpaperItem>& wallpapers);

}  // namespace lf
