/*
 * Checks which picture sync_lockscreen_wallpaper_blocking settles on and what it replies where the
 * last step is refused. A given snapshot is decoded and written to the output file; otherwise an
 * item is picked from the stored library and its still picture is looked for. The reply text is
 * the only return value, so kUnsupported means all earlier steps succeeded, and kNoStill means the
 * picked item has no usable picture.
 */
#include "library/lockscreen_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "support/library_items.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::item_of;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

Assignment assignment_of(std::string wallpaper_id) {
  Assignment assignment;
  assignment.wallpaperId = std::move(wallpaper_id);
  return assignment;
}

const std::string kUnsupported = "当前平台暂不支持一键同步系统锁屏壁纸";
const std::string kNoStill =
    "该动态壁纸暂无静帧文件，请先点击「预览」或导入静态图/视频缩略图后再同步锁屏";

class LockscreenImage : public ::testing::Test {
 protected:
  LockscreenImage() { folders.xdg_data_home = (t / "data").string(); }

  std::string sync(std::optional<std::string> id, std::optional<std::string> snapshot) {
    return sync_lockscreen_wallpaper_blocking(id, snapshot, folders, store);
  }
  fs::path output() const { return t / "data" / "Lumiframe" / "lockscreen.png"; }
  void set_library(std::vector<WallpaperItem> items, std::vector<Assignment> assignments = {}) {
    ASSERT_TRUE(store.update_config([&](Config& config) {
      config.wallpapers = items;
      config.assignments = assignments;
    }));
  }

  // Declared before the store, whose initializer uses it.
  TempDir t{"lf-lockscreen"};
  FolderEnvironment folders;
  // No built-ins merged, so that the library can be empty.
  ConfigStore store{t / "data" / "Lumiframe", [](std::vector<WallpaperItem>&) {}};
};

TEST_F(LockscreenImage, ASnapshotIsWrittenExactlyAndStillRefused) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
  // The encoded text holds the eight signature bytes and "rest", 12 bytes in 16 characters, so it
  // needs no padding.
  EXPECT_EQ(sync(std::nullopt, "data:image/png;base64,iVBORw0KGgpyZXN0"), kUnsupported);
  EXPECT_EQ(read_file(output()), png);
  // Text without the marker is taken whole, trimmed.
  EXPECT_EQ(sync(std::nullopt, "  cmVzdA==\n"), kUnsupported);
  EXPECT_EQ(read_file(output()), "rest");
}

TEST_F(LockscreenImage, ABadSnapshotLeavesTheEarlierFile) {
  write_file(output(), "earlier");
  // The first lacks the "==" that its 4 bytes need, the second uses characters outside the base64
  // alphabet. Decoding has to fail before the output is opened, or "earlier" would be lost.
  for (const char* bad : {"data:image/png;base64,cmVzdA", "data:image/png;base64,@@@@"}) {
    const std::string reply = sync(std::nullopt, bad);
    EXPECT_TRUE(reply.starts_with("解码锁屏快照失败: ")) << reply;
  }
  EXPECT_EQ(read_file(output()), "earlier");
}

TEST_F(LockscreenImage, AnUnwritableDataFolderIsReported) {
  // A plain file where a parent folder is needed makes the write fail whatever the user's
  // permissions are.
  write_file(t / "plain", "x");
  folders.xdg_data_home = (t / "plain" / "data").string();
  const std::string reply = sync(std::nullopt, "cmVzdA==");
  EXPECT_TRUE(reply.starts_with("写入锁屏快照失败: ")) << reply;
}

TEST_F(LockscreenImage, TheChosenItemNeedsAStillPicture) {
  write_file(t / "photo.png", "p");
  write_file(t / "thumb.png", "t");
  const WallpaperItem video_without = item_of("v0", "/gone.mp4");
  WallpaperItem video_with = item_of("v1", "/gone.mp4");
  video_with.thumbnail = (t / "thumb.png").string();
  const WallpaperItem image = item_of("i", (t / "photo.png").string(), WallpaperKind::Image);
  const WallpaperItem missing_image =
      item_of("i0", (t / "none.png").string(), WallpaperKind::Image);

  EXPECT_EQ(sync(std::nullopt, std::nullopt), "当前没有可同步的壁纸");

  // The assignment names the second item, so a fallback to the first item (v0, no still) and one
  // to the assignment (v1, thumbnail) give different replies.
  set_library({video_without, video_with, image, missing_image}, {assignment_of("v1")});
  struct Case {
    std::optional<std::string> id;
    std::optional<std::string> snapshot;
    std::string reply;
  };
  for (const Case& c : {
           Case{"v1", std::nullopt, kUnsupported},
           Case{"i", std::nullopt, kUnsupported},
           Case{"i0", std::nullopt, kNoStill},
           Case{"v0", " \t\n", kNoStill},                   // a blank snapshot counts as none
           Case{"nobody", std::nullopt, kNoStill},          // the first item, not the assignment's
           Case{std::nullopt, std::nullopt, kUnsupported},  // the first assignment's
           Case{"  ", std::nullopt, kUnsupported},
       }) {
    EXPECT_EQ(sync(c.id, c.snapshot), c.reply) << c.id.value_or("<none>");
  }
  EXPECT_FALSE(fs::exists(output()));

  // A stale assignment falls back to the first item, v0. Moving on to v1 would find its thumbnail
  // and reply kUnsupported.
  set_library({video_without, video_with}, {assignment_of("deleted")});
  EXPECT_EQ(sync(std::nullopt, std::nullopt), kNoStill);
}

}  // namespace
}  // namespace lf
