#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/config.h"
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

// Items "w1" .. "w{count}" titled "Wallpaper {n}", all else default.
inline std::vector<WallpaperItem> numbered_library(int count) {
  std::vector<WallpaperItem> items;
  for (int i = 1; i <= count; ++i) {
    WallpaperItem item;
    item.id = "w" + std::to_string(i);
    item.title = "Wallpaper " + std::to_string(i);
    items.push_back(std::move(item));
  }
  return items;
}

// A configuration of numbered_library(items) with these assignments.
inline Config config_of(int items, std::vector<Assignment> assignments,
                        LayoutMode layout = LayoutMode::Clone) {
  Config config;
  config.wallpapers = numbered_library(items);
  config.assignments = std::move(assignments);
  config.layout = layout;
  return config;
}

}  // namespace lf::testing
