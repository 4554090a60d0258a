#include "library/thumbnail_batch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/media_sniff.h"
#include "support/media_clips.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(ThumbnailBatch, EachBatchHasItsOwnFolderRemovedAfterUse) {
  TempDir t;
  fs::path first_folder;
  {
    ThumbnailBatch first(ThumbnailOptions{.temp_root = t.path()});
    ThumbnailBatch second(ThumbnailOptions{.temp_root = t.path()});
    first_folder = first.folder();
    ASSERT_FALSE(first_folder.empty());
    EXPECT_NE(first_folder, second.folder());
    EXPECT_EQ(first_folder.parent_path(), t.path());
    EXPECT_TRUE(fs::is_directory(first_folder));
  }
  EXPECT_FALSE(fs::exists(first_folder));
  EXPECT_TRUE(testing::names_in(t.path()).empty());

  testing::write_file(t / "plain", "x");
  const ThumbnailBatch unusable(ThumbnailOptions{.temp_root = t / "plain"});
  EXPECT_TRUE(unusable.folder().empty());
  EXPECT_FALSE(unusable.make(t / "plain", WallpaperKind::Image, t / "out.png"));
}

TEST(ThumbnailBatch, SmallPicturesAreNotEnlargedAndOtherKindsHaveNone) {
  TempDir t;
  ASSERT_TRUE(testing::make_picture(t / "small.bmp", 200, 100));
  ASSERT_TRUE(testing::make_clip(t / "tall.mp4", 240, 640));
  const ThumbnailBatch batch(ThumbnailOptions{.temp_root = t.path()});
  struct Case {
    const char* media;
    WallpaperKind kind;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{"small.bmp", WallpaperKind::Image, 200, 100},
                        Case{"tall.mp4", WallpaperKind::Video, 180, 480}}) {
    const fs::path target = t / "out" / (std::string(c.media) + ".png");
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(batch.make(t / c.media, c.kind, target)) << c.media;
    const auto probe = sniff_media(target);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->width, c.width) << c.media;
    EXPECT_EQ(probe->height, c.height) << c.media;
  }
  EXPECT_FALSE(batch.make(t / "tall.mp4", WallpaperKind::Web, t / "web.png"));
  EXPECT_FALSE(fs::exists(t / "web.png"));
  EXPECT_TRUE(testing::names_in(batch.folder()).empty());
}

}  // namespace
}  // namespace lf
