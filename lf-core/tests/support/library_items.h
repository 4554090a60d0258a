#pragma once

#include <string>
#include <utility>

#include "model/wallpaper_item.h"

namespace lf::testing {

// A library item with only these fields set.
inline WallpaperItem item_of(std::string id, std::string path,
                             WallpaperKind kind = WallpaperKind::Video) {
  WallpaperItem item;
  item.id = std::move(id);
  item.path = std::move(path);
  item.kind = kind;
  return item;
}

}  // namespace lf::testing
