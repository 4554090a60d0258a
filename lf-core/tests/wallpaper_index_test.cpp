/*
 * Checks that WallpaperIndex finds the same item as the linear find_wallpaper, for present,
 * repeated, empty and near-miss ids.
 */
#include "engine/wallpaper_index.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/library_steps.h"

namespace lf {
namespace {

WallpaperItem item(std::string id, std::string title) {
  WallpaperItem wallpaper;
  wallpaper.id = std::move(id);
  wallpaper.title = std::move(title);
  return wallpaper;
}

TEST(WallpaperIndex, FindsWhatTheLinearLookupFinds) {
  const std::vector<WallpaperItem> library = {item("a", "first a"), item("b", "b"),
                                              item("a", "second a"), item("", "no id")};
  const WallpaperIndex index(library);
  for (const std::string_view id : {"a", "b", "", "A", "c", "a "}) {
    SCOPED_TRACE(std::string(id));
    // Compares pointers, so both lookups must give the same element of library, or both null.
    // Matching is exact: "A" and "a " are not "a".
    EXPECT_EQ(index.find(id), find_wallpaper(library, id));
  }
  EXPECT_EQ(index.find("a"), &library[0]) << "the first of equal ids";
}

TEST(WallpaperIndex, AnEmptyLibraryHasNothing) {
  const WallpaperIndex index({});
  EXPECT_EQ(index.find("a"), nullptr);
  // An empty id is looked up like any other and gets no special result.
  EXPECT_EQ(index.find(""), nullptr);
}

}  // namespace
}  // namespace lf
