#include "store/builtin_catalog.h"

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

#include "store/builtin_catalog_text.h"

namespace lf {

namespace {

// The compiled-in text is part of the build; one that does not read is a build defect.
std::vector<WallpaperItem> read_catalogue() {
  auto items = wallpapers_from_json_text(builtin_catalog_text());
  if (!items) throw std::logic_error("built-in catalogue: " + items.error().to_string());
  return std::move(*items);
}

const std::vector<WallpaperItem>& catalogue() {
  static const std::vector<WallpaperItem> items = read_catalogue();
  return items;
}

}  // namespace

std::vector<WallpaperItem> builtin_wallpapers() {
  return catalogue();
}

void merge_builtin_wallpapers(std::vector<WallpaperItem>& wallpapers) {
  std::unordered_set<std::string> present;
  for (const auto& item : wallpapers)
    present.insert(item.id);
  for (const auto& entry : catalogue()) {
    if (!present.contains(entry.id)) wallpapers.push_back(entry);
  }
}

}  // namespace lf
