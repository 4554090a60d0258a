/*
 * Checks how a resized copy of a library video is planned, made by ffmpeg and recorded in the
 * config. The first two tests call the planning and argument builders directly, with no files
 * involved. The fixture tests run the whole transcode against a ConfigStore in a temporary folder,
 * with either the real ffmpeg or a shell script in its place. The fixture stores an item for
 * clip.mp4 without writing that file, so a test that expects the transcode to start must create
 * the source first.
 */
#include "library/video_variant.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/library_items.h"
#include "support/media_clips.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::item_of;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Leaves size and codec at their defaults, which is enough for tests that tell entries apart by
// label and path.
MediaVariant variant_of(std::string label, std::string path) {
  MediaVariant variant;
  variant.label = std::move(label);
  variant.path = std::move(path);
  return variant;
}

// The height is clamped to 720..2160, while the label has just two values that switch at 2160.
TEST(PlanVariant, ClampsTheHeightAndLabelsByTheRequest) {
  struct Case {
    std::uint32_t requested, height;
    const char* label;
  };
  // A request of 0 is raised to 720 and 4320 is lowered to 2160. 2159 passes unchanged and is
  // still called 1080P; one line more makes it 4K.
  for (const Case& c :
       {Case{1080, 1080, "1080P"}, Case{4320, 2160, "4K"}, Case{0, 720, "1080P"},
        Case{720, 720, "1080P"}, Case{2159, 2159, "1080P"}, Case{2160, 2160, "4K"}}) {
    const VariantPlan plan = plan_variant("abc", c.requested, "/lib");
    EXPECT_EQ(plan.height, c.height) << c.requested;
    EXPECT_EQ(plan.label, c.label) << c.requested;
    EXPECT_EQ(plan.output, fs::path("/lib/variants") / ("abc_" + plan.label + ".mp4"));
  }
  // An id is never a way out of the variants folder.
  EXPECT_EQ(plan_variant("../../etc/x", 1080, "/lib").output.parent_path(), "/lib/variants");
}

// The file: prefix matters for both paths: without it ffmpeg would take a leading dash as an
// option and the text before a colon as a protocol. The scale width of -2 keeps the aspect ratio
// and rounds to an even number, which yuv420p with libx264 needs. The list is compared whole, so a
// changed order fails as well.
TEST(VariantFfmpegArgs, AreTheExactListWithFileInputs) {
  EXPECT_EQ(variant_ffmpeg_args("-weird:name.mp4", 1080, "/lib/variants/a_1080P.mp4"),
            (std::vector<std::string>{"-y",
                                      "-loglevel",
                                      "error",
                                      "-i",
                                      "file:-weird:name.mp4",
                                      "-vf",
                                      "scale=-2:1080:flags=lanczos",
                                      "-c:v",
                                      "libx264",
                                      "-preset",
                                      "medium",
                                      "-crf",
                                      "18",
                                      "-pix_fmt",
                                      "yuv420p",
                                      "-movflags",
                                      "+faststart",
                                      "-c:a",
                                      "aac",
                                      "file:/lib/variants/a_1080P.mp4"}));
}

class VideoVariants : public ::testing::Test {
 protected:
  // Failures here use EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  VideoVariants() {
    folders.xdg_data_home = (t / "data").string();
    folders.executable = t / "bin" / "lumiframe";
    fs::create_directories(t / "bin");
    write_file(t / "still.png", "png");
    write_file(t / "broken.mp4", "not a video at all");
    // The items cover the ways a request can go: vid needs a test to write its clip, img and web
    // are of the wrong kind, gone has no file, and broken has a file that is not a video.
    EXPECT_TRUE(store.update_config([&](Config& config) {
      config.settings.wallpaperDir = library().string();
      config.wallpapers.push_back(item_of("vid", (t / "clip.mp4").string(), WallpaperKind::Video));
      config.wallpapers.push_back(item_of("img", (t / "still.png").string(), WallpaperKind::Image));
      config.wallpapers.push_back(item_of("gone", (t / "gone.mp4").string(), WallpaperKind::Video));
      config.wallpapers.push_back(item_of("web", "https://a.example", WallpaperKind::Web));
      config.wallpapers.push_back(
          item_of("broken", (t / "broken.mp4").string(), WallpaperKind::Video));
    }));
  }

  fs::path library() const { return t / "lib"; }
  // Leaves search_path at its default. Tests that need a different ffmpeg, or none, set it on
  // their own copy.
  VariantEnvironment environment() const { return {.folders = folders, .store = store}; }

  // The result points into the given config, which must outlive it. Passing a temporary works just
  // within the same full expression.
  const WallpaperItem& stored(const Config& config, const std::string& id) {
    const auto item = std::ranges::find(config.wallpapers, id, &WallpaperItem::id);
    EXPECT_NE(item, config.wallpapers.end()) << id;
    return *item;
  }

  // A stand-in ffmpeg that records its arguments and writes a file that is no video.
  VariantEnvironment with_fake_ffmpeg() {
    // The script writes one argument per line and overwrites args.txt on every run, so the file
    // describes the latest call. Its loop leaves the last argument in out, and ${out#file:} strips
    // the prefix to get a real path to write to.
    const fs::path bin = t / "fake-bin";
    write_file(bin / "ffmpeg", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (t / "args.txt").string() +
                                   "\"\nfor a; do out=$a; done\nprintf x > \"${out#file:}\"\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    VariantEnvironment env = environment();
    env.search_path = bin.string();
    return env;
  }

  // Members are initialised in this order, so t must come before store, whose path is built from
  // it.
  TempDir t{"lf-variant"};
  FolderEnvironment folders;
  ConfigStore store{t / "data" / "Lumiframe"};
};

TEST_F(VideoVariants, RealFfmpegMakesAndRecordsTheVariant) {
  ASSERT_TRUE(testing::make_clip(t / "clip.mp4", 320, 240));
  // A request of 0 is planned as 720 lines. The 320x240 source is 4:3, so the width becomes 720 *
  // 320 / 240 = 960, and the label is still 1080P.
  auto config = transcode_variant_blocking("vid", 0, environment());
  ASSERT_TRUE(config) << config.error();
  const auto& variants = stored(*config, "vid").variants;
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0], (MediaVariant{.label = "1080P",
                                       .width = 960,
                                       .height = 720,
                                       .path = (library() / "variants" / "vid_1080P.mp4").string(),
                                       .codec = "H.264"}));
  EXPECT_TRUE(fs::is_regular_file(variants[0].path));
  // The returned config must agree with what a fresh load reads back, so the variant was saved and
  // not just returned.
  EXPECT_EQ(store.load_config().wallpapers, config->wallpapers);
}

// The fake output is a single letter and has no readable size, so the recorded width comes from
// the planned height at 16:9: 1080 * 16 / 9 = 1920 and 2160 * 16 / 9 = 3840.
TEST_F(VideoVariants, AnUnprobedOutputGetsThePlannedSize) {
  // The content does not matter to the fake, but the file must exist or the request is refused
  // before ffmpeg is run.
  write_file(t / "clip.mp4", "source");
  for (const auto& [height, label, width] :
       {std::tuple{1080u, "1080P", 1920u}, std::tuple{2160u, "4K", 3840u}}) {
    auto config = transcode_variant_blocking("vid", height, with_fake_ffmpeg());
    ASSERT_TRUE(config) << config.error();
    // A new variant goes to the end of the list, which is why back() finds it.
    const MediaVariant& last = stored(*config, "vid").variants.back();
    EXPECT_EQ(last.label, label);
    EXPECT_EQ(last.width, width);
    EXPECT_EQ(last.height, height);
  }
  // Holds the arguments of the 2160 run, the last one of the loop. The trailing newline in the
  // searches below makes them match up to the end of an argument.
  const std::string args = read_file(t / "args.txt");
  EXPECT_NE(args.find("file:" + (t / "clip.mp4").string() + "\n"), std::string::npos) << args;
  EXPECT_NE(args.find("scale=-2:2160:flags=lanczos\n"), std::string::npos) << args;

  // The same label again replaces its entry.
  auto again = transcode_variant_blocking("vid", 1080, with_fake_ffmpeg());
  ASSERT_TRUE(again) << again.error();
  std::vector<std::string> labels;
  for (const MediaVariant& v : stored(*again, "vid").variants)
    labels.push_back(v.label);
  // The list was 1080P, 4K. The old 1080P entry is removed and the new one appended, so the order
  // turns round.
  EXPECT_EQ(labels, (std::vector<std::string>{"4K", "1080P"}));
}

TEST_F(VideoVariants, RefusalsAndToolFailuresHaveTheirTexts) {
  write_file(t / "clip.mp4", "source");
  // The folder exists but is empty, so the search fails for want of the program and not of the
  // folder.
  fs::create_directories(t / "empty-bin");
  VariantEnvironment no_ffmpeg = environment();
  no_ffmpeg.search_path = (t / "empty-bin").string();
  struct Case {
    const char* id;
    const VariantEnvironment& env;
    std::string text;
  };
  // Case keeps a reference to its environment, so this has to be a named object that lives as long
  // as the table.
  const VariantEnvironment plain = environment();
  const std::string refused = "仅支持对本地视频壁纸生成分辨率优化版本";
  // The vid row passes the item checks, since its clip exists by now, and so gets as far as the
  // search for ffmpeg.
  for (const Case& c :
       {Case{"nope", plain, "找不到壁纸条目"}, Case{"img", plain, refused},
        Case{"gone", plain, refused}, Case{"web", plain, refused},
        Case{"vid", no_ffmpeg, "未检测到本机 ffmpeg，请先安装 FFmpeg 后再使用分辨率优化"}}) {
    const auto result = transcode_variant_blocking(c.id, 1080, c.env);
    ASSERT_FALSE(result) << c.id;
    EXPECT_EQ(result.error(), c.text) << c.id;
  }
  // broken.mp4 exists and is listed as a video, so it passes the checks and the failure comes from
  // ffmpeg itself.
  const auto failed = transcode_variant_blocking("broken", 1080, environment());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("视频优化转码失败: ")) << failed.error();
  // Something must follow the fixed prefix, so the user gets a cause.
  EXPECT_GT(failed.error().size(), std::string("视频优化转码失败: ").size());
  // A failed run must leave no entry behind in the saved config.
  EXPECT_TRUE(stored(store.load_config(), "broken").variants.empty());
}

TEST_F(VideoVariants, StoreVariantReplacesEveryEntryOfTheLabel) {
  ASSERT_TRUE(store.update_config([](Config& config) {
    auto& item = *std::ranges::find(config.wallpapers, "vid", &WallpaperItem::id);
    // Two entries share a label on purpose: a replacement that stopped at the first match would
    // leave c in the list.
    item.variants = {variant_of("1080P", "a"), variant_of("4K", "b"), variant_of("1080P", "c")};
  }));
  auto written = store_variant(store, "vid", variant_of("1080P", "d"));
  ASSERT_TRUE(written);
  std::vector<std::string> paths;
  for (const MediaVariant& v : stored(*written, "vid").variants)
    paths.push_back(v.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"b", "d"}));

  // An item removed meanwhile: the document stays as it was.
  const Config before = store.load_config();
  auto unchanged = store_variant(store, "removed", variant_of("4K", "e"));
  // An unknown id is not an error here: the call succeeds and hands back the config it found.
  ASSERT_TRUE(unchanged);
  EXPECT_EQ(unchanged->wallpapers, before.wallpapers);
}

}  // namespace
}  // namespace lf
