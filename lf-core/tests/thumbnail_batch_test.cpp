/*
 * Makes thumbnails from real pictures and clips and checks their size, the folder a batch works in
 * and the refusal of unusable sources. Sources come from ffmpeg, and the finished thumbnail is
 * measured with the media sniffer. A refused source must leave no target file behind, and a batch
 * must leave nothing in the temporary root once it is destroyed.
 */
#include "library/thumbnail_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "library/media_sniff.h"
#include "support/bounded_child.h"
#include "support/media_clips.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(ThumbnailBatch, EachBatchHasItsOwnFolderRemovedAfterUse) {
  TempDir t;
  // Declared outside the block so that the path can still be checked after the batch is gone.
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

  // No folder can be made beneath a plain file. The batch is then still constructed, but its
  // folder is empty and make fails.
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
  // The picture is below the 480 limit and keeps its size. The clip is scaled by 480/640 = 0.75,
  // so 240x640 becomes 180x480.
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
  // Neither the two finished thumbnails nor the refused one leave a working file in the batch's
  // folder.
  EXPECT_TRUE(testing::names_in(batch.folder()).empty());
}

TEST(ThumbnailBatch, LargePicturesShrinkToTheLongestSide) {
  TempDir t;
  ASSERT_TRUE(testing::make_picture(t / "wide.png", 960, 240));
  // The name says PNG but the content does not, so accepting it by extension would show up here.
  testing::write_file(t / "not-a-picture.png", "plain text");
  const ThumbnailBatch batch(ThumbnailOptions{.temp_root = t.path()});
  ASSERT_TRUE(batch.make(t / "wide.png", WallpaperKind::Image, t / "wide-thumb.png"));
  const auto probe = sniff_media(t / "wide-thumb.png");
  ASSERT_TRUE(probe);
  // The longer side, 960, is halved to 480, and 240 follows to 120.
  EXPECT_EQ(probe->width, 480u);
  EXPECT_EQ(probe->height, 120u);
  EXPECT_FALSE(batch.make(t / "not-a-picture.png", WallpaperKind::Image, t / "none.png"));
  EXPECT_FALSE(fs::exists(t / "none.png"));
}

TEST(ThumbnailBatch, FifosDevicesAndFoldersHaveNoneAndNeverStall) {
  TempDir t;
  // Opening a FIFO to read blocks until someone opens it to write, and nobody does here.
  ASSERT_EQ(::mkfifo((t / "pipe.png").c_str(), 0600), 0);
  // This device can be read without end, so a reader waiting for the end of the file would not
  // return.
  fs::create_symlink("/dev/zero", t / "zero.png");
  fs::create_directory(t / "folder.png");
  const ThumbnailBatch batch(
      ThumbnailOptions{.video_timeout = std::chrono::seconds(10), .temp_root = t.path()});
  for (const char* name : {"pipe.png", "zero.png", "folder.png"}) {
    // A picture is read here; a stalled read ends with the child process.
    const auto made = testing::run_in_bounded_child([&] {
      return batch.make(t / name, WallpaperKind::Image, t / "thumb.png") ? "made" : "none";
    });
    EXPECT_EQ(made, "none") << name;
    // A video is read by ffmpeg, which its timeout would end.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(batch.make(t / name, WallpaperKind::Video, t / "thumb.png")) << name;
    // Far below the 10 s video timeout, so a pass means the source was refused early and not that
    // ffmpeg was stopped by the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << name;
  }
  EXPECT_FALSE(fs::exists(t / "thumb.png"));
}

}  // namespace
}  // namespace lf
