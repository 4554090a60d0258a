/*
 * Finds and steps through library items by comparing ids from the front. A cursor keeps its
 * position between calls, so successive searches continue where the last one stopped, while the
 * random pick drains a cursor of its own and then chooses by seed.
 */
#include "engine/library_steps.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace lf {

const WallpaperItem* find_wallpaper(std::span<const WallpaperItem> library, std::string_view id) {
  const auto found = std::ranges::find(library, id, &WallpaperItem::id);
  return found == library.end() ? nullptr : &*found;
}

std::optional<std::string> next_wallpaper_id(std::span<const WallpaperItem> library,
                                             std::optional<std::string_view> current) {
  if (library.empty()) return std::nullopt;
  if (current) {
    const auto found = std::ranges::find(library, *current, &WallpaperItem::id);
    if (found != library.end()) {
      const auto next = std::next(found);
      // With ids a, b and c, current b gives c and current c wraps to a.
      return next == library.end() ? library.front().id : next->id;
    }
  }
  return library.front().id;
}

const WallpaperItem* LibraryCursor::next() {
  if (position_ >= library_.size()) return nullptr;
  return &library_[position_++];
}

// Items passed over are consumed as well: a later call with the same cursor does not see them
// again, even if its assignment would have accepted them.
std::optional<std::string> next_candidate_id(LibraryCursor& cursor, const Assignment& assignment,
                                             std::span<const std::string> chosen) {
  while (const WallpaperItem* item = cursor.next()) {
    if (item->id != assignment.wallpaperId && std::ranges::find(chosen, item->id) == chosen.end())
      return item->id;
  }
  return std::nullopt;
}

std::optional<std::string> next_other_id(LibraryCursor& cursor,
                                         std::optional<std::string_view> current) {
  while (const WallpaperItem* item = cursor.next()) {
    if (!current || item->id != *current) return item->id;
  }
  return std::nullopt;
}

std::optional<std::string> pick_random_other_id(std::span<const WallpaperItem> library,
                                                std::optional<std::string_view> current,
                                                std::uint64_t seed) {
  if (library.empty()) return std::nullopt;
  if (library.size() == 1) return library.front().id;
  std::vector<std::string> candidates;
  LibraryCursor cursor(library);
  while (auto id = next_other_id(cursor, current))
    candidates.push_back(std::move(*id));
  if (candidates.empty()) return library.front().id;
  if (candidates.size() == 1) return candidates.front();
  // The candidate list is known to be non-empty here, so the modulo is valid. A mixed value of 10
  // with 4 candidates picks index 2, and the same seed and library repeat the pick.
  return candidates[splitmix64(seed) % candidates.size()];
}

}  // namespace lf
