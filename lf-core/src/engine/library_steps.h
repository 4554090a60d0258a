#pragma once

// Stepping through the wallpaper library: the next item, the items other than the current ones,
// and a seeded random pick.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/layout.h"
#include "model/wallpaper_item.h"

namespace lf {

inline constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15;

// The SplitMix64 finalizer, on 64 bits with wrap-around.
constexpr std::uint64_t splitmix64_mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// One SplitMix64 step from the state v: the finalizer of v + the golden gamma.
constexpr std::uint64_t splitmix64(std::uint64_t v) {
  return splitmix64_mix(v + kGoldenGamma);
}

// The first item with exactly that id, or nullptr. The pointer lives as long as the library.
const WallpaperItem* find_wallpaper(std::span<const WallpaperItem> library, std::string_view id);

// The id after the first item with the current id, wrapping from the last to the first; the
// first item's id when there is no current id or no item has it; none for an empty library.
std::optional<std::string> next_wallpaper_id(std::span<const WallpaperItem> library,
                                             std::optional<std::string_view> current);

// Walks a library once, in order. The library must outlive the cursor.
class LibraryCursor {
 public:
  explicit LibraryCursor(std::span<const WallpaperItem> library) : library_(library) {}

  // The next item, or nullptr once the library is exhausted.
  const WallpaperItem* next();

 private:
  std::span<const WallpaperItem> library_;
  std::size_t position_ = 0;
};

// The next id that differs from the assignment's wallpaper and is not among the chosen ids;
// none at the end of the library.
std::optional<std::string> next_candidate_id(LibraryCursor& cursor, const Assignment& assignment,
                                             std::span<const std::string> chosen);

// The next id that differs from the current id (every id when there is none); none at the end.
std::optional<std::string> next_other_id(LibraryCursor& cursor,
                                         std::optional<std::string_view> current);

// A seeded pick among the items whose id differs from the current one. A one-item library gives
// its only id even when it is the current one; when every item has the current id, the first
// item's id; none for an empty library.
std::optional<std::string> pick_random_other_id(std::span<const WallpaperItem> library,
                                                std::optional<std::string_view> current,
                                                std::uint64_t seed);

}  // namespace lf
