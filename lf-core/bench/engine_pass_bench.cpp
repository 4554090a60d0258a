// One engine pass's computation on eight monitors over a 10,000-item library, its items looked
// up in the index kept with the configuration.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/engine_pass.h"
#include "engine/wallpaper_index.h"

namespace {

lf::WallpaperItem make_item(int i) {
  lf::WallpaperItem item;
  const std::string n = std::to_string(i);
  item.id = "wp-" + n;
  item.title = "壁纸 " + n;
  item.path = "/home/user/Lumiframe/wallpapers/media/video_" + n + ".mp4";
  item.width = 3840;
  item.height = 2160;
  item.durationMs = 30000;
  item.codec = "h264";
  item.addedAt = "2024-05-01T08:00:00Z";
  item.thumbnail = "/home/user/Lumiframe/wallpapers/thumbs/" + n + ".png";
  item.tags = {"自然", "night"};
  item.variants = {lf::MediaVariant{"1080P", 1920, 1080, item.path + ".1080.mp4", "hevc"}};
  return item;
}

void BM_EnginePass(benchmark::State& state) {
  constexpr int kItems = 10'000;
  constexpr int kMonitors = 8;
  lf::Config config;
  config.wallpapers.reserve(kItems);
  for (int i = 0; i < kItems; ++i)
    config.wallpapers.push_back(make_item(i));
  config.layout = lf::LayoutMode::PerMonitor;
  std::vector<lf::MonitorInfo> monitors;
  for (int i = 0; i < kMonitors; ++i) {
    lf::MonitorInfo& monitor = monitors.emplace_back();
    monitor.id = "DISPLAY-" + std::to_string(i + 1);
    monitor.name = "显示器 " + std::to_string(i + 1);
    monitor.x = (i % 4) * 2560;
    monitor.y = (i / 4) * 1440;
    monitor.w = 2560;
    monitor.h = 1440;
    monitor.primary = i == 0;
    // Items from the far end of the library, so every lookup walks most of it.
    config.assignments.push_back(
        lf::Assignment{monitor.id, "wp-" + std::to_string(kItems - 1 - i), lf::FitMode::Cover});
  }
  config.settings.audio = true;
  const lf::PassHostInput host;
  const lf::LocalClock clock = lf::local_clock_at(1'700'000'000);

  // Kept with the loaded configuration, as the engine keeps it.
  const lf::WallpaperIndex library(config.wallpapers);

  for (auto _ : state) {
    lf::EnginePassResult result = lf::compute_engine_pass(config, library, monitors, host, clock);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EnginePass)->Unit(benchmark::kMicrosecond);

// Building the index, once for every change of the configuration.
void BM_IndexBuild(benchmark::State& state) {
  std::vector<lf::WallpaperItem> items;
  for (int i = 0; i < 10'000; ++i)
    items.push_back(make_item(i));
  for (auto _ : state) {
    lf::WallpaperIndex library(items);
    benchmark::DoNotOptimize(library);
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
