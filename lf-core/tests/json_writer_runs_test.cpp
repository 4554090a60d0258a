// Long arrays of records written in runs on several threads: the same bytes and the same first
// failure as the writer on one thread, in both layouts and at any depth.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/codec.h"
#include "model/config.h"

namespace lf {
namespace {

using json::Layout;

struct Written {
  std::string text;
  std::optional<std::string> error;
};

template <class T>
Written written(const T& value, Layout layout, std::size_t threads, int indent = 0) {
  Written out;
  json::TextWriter writer(out.text, layout, indent);
  writer.set_piece_threads(threads);
  json::write(writer, value);
  out.error = writer.error();
  return out;
}

WallpaperItem item(std::size_t i) {
  WallpaperItem item;
  const std::string n = std::to_string(i);
  item.id = "wp-" + n;
  item.title = "壁纸 \"" + n + "\"\n";
  item.path = "/media/video_" + n + ".mp4";
  item.kind = static_cast<WallpaperKind>(i % 5);
  item.fps = i % 3 == 0 ? std::optional(29.97f) : std::nullopt;
  item.tags.assign(i % 4, "tag-" + n);
  item.favorite = i % 2 == 0;
  if (i % 7 == 0) item.variants = {MediaVariant{"4K", 3840, 2160, item.path + ".4k", "hevc"}};
  if (i % 11 == 0) item.scene.emplace().layers = {SceneLayer{}};
  item.adjustments.brightness = static_cast<float>(i % 10) / 8.0f;
  return item;
}

Config config_of(std::size_t count) {
  Config config;
  for (std::size_t i = 0; i < count; ++i)
    config.wallpapers.push_back(item(i));
  config.playlists = {Playlist{"pl", "All", {"wp-1"}, 900, false}};
  return config;
}

TEST(JsonWriterRuns, SameBytesAsOneThread) {
  // Around the run threshold, run boundaries that fall unevenly, and an empty list.
  const std::vector<std::size_t> counts = {0,    1,   json::kRunWriteMinElements - 1, 512, 513, 640,
                                           1000, 1031};
  for (const std::size_t count : counts) {
    const Config config = config_of(count);
    for (const Layout layout : {Layout::Compact, Layout::Pretty}) {
      for (const int indent : {0, 3}) {
        const Written one = written(config, layout, 1, indent);
        ASSERT_FALSE(one.error);
        for (const std::size_t threads : {2u, 3u, 8u}) {
          SCOPED_TRACE(testing::Message()
                       << count << " items, layout " << static_cast<int>(layout) << ", indent "
                       << indent << ", " << threads << " threads");
          const Written many = written(config, layout, threads, indent);
          EXPECT_FALSE(many.error);
          EXPECT_EQ(many.text, one.text);
        }
      }
      auto by_default = json::to_text(config, layout);
      ASSERT_TRUE(by_default);
      EXPECT_EQ(*by_default, written(config, layout, 1).text);
    }
  }
}

TEST(JsonWriterRuns, ListInsideANestedRecord) {
  // The variants of the second item sit four levels down; the library itself is short.
  Config config = config_of(3);
  for (std::uint32_t i = 0; i < 700; ++i)
    config.wallpapers[1].variants.push_back(
        MediaVariant{"v" + std::to_string(i), i, i + 1, "/media/v" + std::to_string(i), {}});
  for (const Layout layout : {Layout::Compact, Layout::Pretty}) {
    const Written one = written(config, layout, 1);
    const Written many = written(config, layout, 4);
    EXPECT_EQ(many.text, one.text);
    EXPECT_FALSE(many.error);
  }
  const Written pretty = written(config, Layout::Pretty, 4);
  EXPECT_NE(pretty.text.find("\n        {\n          \"label\": \"v699\","), std::string::npos);
}

TEST(JsonWriterRuns, FirstFailureInOrder) {
  // Bad paths in the first and the last run, then in two middle runs: the text goes on as on one
  // thread and the failure is the path check's.
  const std::vector<std::vector<std::size_t>> bad_items = {{3, 999}, {300, 700}, {999}};
  for (const auto& bad : bad_items) {
    Config config = config_of(1000);
    for (const std::size_t i : bad)
      config.wallpapers[i].path = "/media/\xff" + std::to_string(i);
    for (const Layout layout : {Layout::Compact, Layout::Pretty}) {
      const Written one = written(config, layout, 1);
      const Written many = written(config, layout, 8);
      EXPECT_EQ(many.text, one.text);
      EXPECT_EQ(many.error, std::optional<std::string>(json::kInvalidPathUtf8));
      EXPECT_EQ(one.error, many.error);
    }
    std::string out = "kept";
    EXPECT_FALSE(json::append_text(out, config, Layout::Pretty));
    EXPECT_EQ(out, "kept");
  }
}

TEST(JsonWriterRuns, EarlierFailureWinsOverTheRuns) {
  Config config = config_of(600);
  config.wallpapers[10].path = "\xc3";
  std::string text;
  json::TextWriter writer(text, Layout::Compact);
  writer.set_piece_threads(4);
  writer.fail("before the array");
  json::write(writer, config);
  EXPECT_EQ(writer.error(), std::optional<std::string>("before the array"));

  // Of the runs' own failures, the first in order is kept, whichever finished first.
  std::string joined;
  json::TextWriter outer(joined, Layout::Compact);
  outer.begin_array();
  outer.append_runs({{"1", std::nullopt}, {",2", "second run"}, {",3", "third run"}});
  outer.end_array();
  EXPECT_EQ(joined, "[1,2,3]");
  EXPECT_EQ(outer.error(), std::optional<std::string>("second run"));
}

}  // namespace
}  // namespace lf
