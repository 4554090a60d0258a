/*
 * Maps each id to its item in the caller's library without copying either, so a lookup costs one
 * hash search.
 */
#include "engine/wallpaper_index.h"

namespace lf {

WallpaperIndex::WallpaperIndex(std::span<const WallpaperItem> library) {
  by_id_.reserve(library.size());
  for (const WallpaperItem& item : library)
    by_id_.try_emplace(item.id, &item);  // the first of equal ids stays
}

const WallpaperItem* WallpaperIndex::find(std::string_view id) const {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

}  // namespace lf
