#pragma once

// The library's items by id, for lookups that would otherwise walk the whole library.

#include <span>
#include <string_view>
#include <unordered_map>

#include "model/wallpaper_item.h"

namespace lf {

class WallpaperIndex {
 public:
  // Views into the library, which must outlive the index unchanged.
  explicit WallpaperIndex(std::span<const WallpaperItem> library);

  // What find_wallpaper gives on the library: the first item with exactly that id, or nullptr.
  const WallpaperItem* find(std::string_view id) const;

 private:
  std::unordered_map<std::string_view, const WallpaperItem*> by_id_;
};

}  // namespace lf
