/*
 * Checks that sync_builtin_packages writes one zip package per built-in wallpaper into a folder
 * below a given root and records the resulting path in each list item. A test passes a list in and
 * then looks at the returned count, the paths in the list and the files on disk. The fixture gives
 * every test its own temporary root, so a first sync starts without packages.
 */
#include "library/builtin_packages.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <vector>

#include "store/builtin_catalog.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

class SyncBuiltinPackages : public ::testing::Test {
 protected:
  lf::testing::TempDir root_{"lf-builtin"};
  std::filesystem::path folder() const { return root_ / "内置壁纸"; }
};

TEST_F(SyncBuiltinPackages, WritesEachPackageOnceAndPointsItemsAtIt) {
  std::vector<WallpaperItem> list = builtin_wallpapers();
  auto first = sync_builtin_packages(list, root_.path());
  ASSERT_TRUE(first) << first.error();
  // The count adds files written and paths filled in: ten items on an empty root give 10 + 10 =
  // 20.
  EXPECT_EQ(*first, 20u);
  EXPECT_EQ(list[0].path, (folder() / "极光雪山湖.lfp").string());
  for (const auto& item : list) {
    EXPECT_TRUE(std::filesystem::is_regular_file(item.path)) << item.path;
    // ZIP_CHECKCONS makes libzip refuse an archive whose headers disagree with each other, so a
    // half-written package fails here.
    zip_t* zip = zip_open(item.path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    ASSERT_NE(zip, nullptr) << item.path;
    EXPECT_GE(zip_name_locate(zip, "manifest.json", 0), 0);
    zip_discard(zip);
  }

  EXPECT_EQ(*sync_builtin_packages(list, root_.path()), 0u);
  // The item still holds its path, so only the missing file counts and the result is 1.
  std::filesystem::remove(folder() / "云海晨曦.lfp");
  EXPECT_EQ(*sync_builtin_packages(list, root_.path()), 1u);
  // A fresh list (paths empty) only gains paths.
  std::vector<WallpaperItem> fresh = builtin_wallpapers();
  EXPECT_EQ(*sync_builtin_packages(fresh, root_.path()), 10u);
}

TEST_F(SyncBuiltinPackages, NamesFilesAfterSanitisedTitlesWithinTheFolder) {
  std::vector<WallpaperItem> list = builtin_wallpapers();
  list.resize(1);
  list[0].title = "a/b";
  WallpaperItem blank = builtin_wallpapers()[0];
  // Dots and spaces leave no usable file name, so a fallback name is expected below.
  blank.title = " .. ";
  WallpaperItem hostile = builtin_wallpapers()[1];
  hostile.id = "../../x";
  hostile.title = "";
  WallpaperItem user = builtin_wallpapers()[2];
  user.builtin = false;
  list.push_back(blank);
  list.push_back(hostile);
  list.push_back(user);

  ASSERT_TRUE(sync_builtin_packages(list, root_.path()));
  EXPECT_EQ(list[0].path, (folder() / "a_b.lfp").string());
  EXPECT_EQ(list[1].path, (folder() / "builtin-aurora.lfp").string());
  EXPECT_EQ(std::filesystem::path(list[2].path).parent_path(), folder());
  EXPECT_EQ(list[3].path, "");
  std::size_t files = 0;
  // The walk covers the whole root, so a package put beside the folder would be counted too; the
  // user's item adds none.
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::recursive_directory_iterator(root_.path())) {
    if (entry.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 3u);
}

TEST_F(SyncBuiltinPackages, UnusableRootFailsBeforeWritingAnything) {
  lf::testing::write_file(root_ / "file", "x");
  std::vector<WallpaperItem> list = builtin_wallpapers();
  // A regular file stands where a parent folder is needed, so no folder can be created below it.
  auto result = sync_builtin_packages(list, root_ / "file" / "library");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "初始化壁纸存储目录失败: Not a directory");
  EXPECT_EQ(list, builtin_wallpapers());
}

}  // namespace
}  // namespace lf
