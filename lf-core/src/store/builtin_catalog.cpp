#include "store/builtin_catalog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace lf {

namespace {

constexpr const char* kAddedAt = "2026-12-13T00:00:00Z";
constexpr const char* kRealtimeCodec = "实时渲染";
constexpr const char* kAudioCodec = "音频响应";
constexpr const char* kSceneCodec = "动态场景";

struct Entry {
  std::string id;
  std::string title;
  std::string codec;
  bool favorite;
  std::vector<std::string> tags;
};

WallpaperItem make_item(Entry entry, WallpaperKind kind) {
  WallpaperItem item;
  item.id = std::move(entry.id);
  item.title = std::move(entry.title);
  item.path = "";
  item.kind = kind;
  item.width = 3840;
  item.height = 2160;
  item.durationMs = std::nullopt;
  item.codec = std::move(entry.codec);
  item.fps = 60.0f;
  item.addedAt = kAddedAt;
  item.thumbnail = std::nullopt;
  item.tags = std::move(entry.tags);
  item.favorite = entry.favorite;
  item.builtin = true;
  item.variants = {};
  item.adjustments = WallpaperAdjustments{};
  item.lastUsedAt = std::nullopt;
  return item;
}

WallpaperItem shader_item(Entry entry, std::string preset, float speed, float intensity,
                          std::string colorA, std::string colorB, std::string colorC) {
  WallpaperItem item = make_item(std::move(entry), WallpaperKind::Shader);
  item.shader = ShaderConfig{
      .preset = std::move(preset),
      .customGlsl = std::nullopt,
      .customHlsl = std::nullopt,
      .speed = speed,
      .intensity = intensity,
      .audioReactive = true,
      .mouseParallax = true,
      .colorA = std::move(colorA),
      .colorB = std::move(colorB),
      .colorC = std::move(colorC),
  };
  return item;
}

WallpaperItem scene_item(Entry entry, SceneConfig scene) {
  WallpaperItem item = make_item(std::move(entry), WallpaperKind::Scene);
  item.scene = std::move(scene);
  return item;
}

SceneConfig firefly_clock_scene() {
  return SceneConfig{
      .backgroundColorA = "#081226",
      .backgroundColorB = "#172d4f",
      .backgroundImage = std::nullopt,
      .parallaxStrength = 0.045f,
      .layers = {},
      .particles = {.kind = ParticleKind::Fireflies,
                    .count = 110,
                    .speed = 0.85f,
                    .size = 1.15f,
                    .color = "#fde68a",
                    .wind = 0.12f,
                    .audioPulse = true},
      .widgets = {.showClock = true,
                  .clock24h = true,
                  .showDate = true,
                  .showSpectrum = true,
                  .showCountdown = false,
                  .countdownTitle = "",
                  .countdownDate = "",
                  .showSystemStats = false,
                  .showMediaCard = false,
                  .greeting = "保持热爱，奔赴山海",
                  .position = WidgetPosition::Center,
                  .opacity = 0.94f},
      .photoMotion = std::nullopt,
  };
}

SceneConfig sakura_countdown_scene() {
  return SceneConfig{
      .backgroundColorA = "#140c1c",
      .backgroundColorB = "#2a173b",
      .backgroundImage = std::nullopt,
      .parallaxStrength = 0.04f,
      .layers = {},
      .particles = {.kind = ParticleKind::Sakura,
                    .count = 95,
                    .speed = 0.8f,
                    .size = 1.1f,
                    .color = "#fbcfe8",
                    .wind = 0.25f,
                    .audioPulse = true},
      .widgets = {.showClock = true,
                  .clock24h = true,
                  .showDate = true,
                  .showSpectrum = false,
                  .showCountdown = true,
                  .countdownTitle = "新年",
                  .countdownDate = "2027-01-01",
                  .showSystemStats = false,
                  .showMediaCard = false,
                  .greeting = "愿岁岁常欢愉，万事皆胜意",
                  .position = WidgetPosition::Center,
                  .opacity = 0.95f},
      .photoMotion = std::nullopt,
  };
}

SceneConfig minimal_stats_scene() {
  return SceneConfig{
      .backgroundColorA = "#060b14",
      .backgroundColorB = "#101d30",
      .backgroundImage = std::nullopt,
      .parallaxStrength = 0.03f,
      .layers = {},
      .particles = {.kind = ParticleKind::Stars,
                    .count = 130,
                    .speed = 0.5f,
                    .size = 0.9f,
                    .color = "#bae6fd",
                    .wind = 0.05f,
                    .audioPulse = true},
      .widgets = {.showClock = true,
                  .clock24h = true,
                  .showDate = true,
                  .showSpectrum = true,
                  .showCountdown = false,
                  .countdownTitle = "",
                  .countdownDate = "",
                  .showSystemStats = true,
                  .showMediaCard = false,
                  .greeting = "",
                  .position = WidgetPosition::Center,
                  .opacity = 0.92f},
      .photoMotion = std::nullopt,
  };
}

Entry shader_entry(std::string id, std::string title, const char* codec, bool favorite,
                   std::vector<std::string> tags) {
  return {std::move(id), std::move(title), codec, favorite, std::move(tags)};
}

Entry scene_entry(std::string id, std::string title, bool favorite, std::vector<std::string> tags) {
  return {std::move(id), std::move(title), kSceneCodec, favorite, std::move(tags)};
}

}  // namespace

std::vector<WallpaperItem> builtin_wallpapers() {
  std::vector<WallpaperItem> items;
  items.reserve(10);
  items.push_back(shader_item(shader_entry("builtin-aurora", "极光雪山湖", kRealtimeCodec, true,
                                           {"极光", "雪山", "写实", "4K", "内置"}),
                              "aurora", 0.9f, 1.05f, "#34d399", "#38bdf8", "#070e1d"));
  items.push_back(shader_item(shader_entry("builtin-clouds", "云海晨曦", kRealtimeCodec, true,
                                           {"云海", "日出", "写实", "4K", "内置"}),
                              "clouds", 0.85f, 1.05f, "#f59e0b", "#60a5fa", "#0f172a"));
  items.push_back(shader_item(shader_entry("builtin-rainwindow", "雨夜霓虹窗", kRealtimeCodec, true,
                                           {"雨滴", "夜景", "写实", "4K", "内置"}),
                              "rainwindow", 0.9f, 1.05f, "#f59e0b", "#38bdf8", "#090d1a"));
  items.push_back(shader_item(
      shader_entry("builtin-nebula", "深空星云", kRealtimeCodec, false, {"宇宙", "星云", "内置"}),
      "nebula", 0.8f, 1.0f, "#a855f7", "#ec4899", "#080614"));
  items.push_back(shader_item(
      shader_entry("builtin-ocean", "深海光影", kRealtimeCodec, false, {"海洋", "互动", "内置"}),
      "ocean", 0.85f, 1.0f, "#0ea5e9", "#22d3ee", "#041221"));
  items.push_back(shader_item(shader_entry("builtin-cybergrid", "赛博霓虹", kRealtimeCodec, false,
                                           {"赛博", "音频律动", "内置"}),
                              "cybergrid", 1.0f, 1.1f, "#f43f5e", "#38bdf8", "#0a0718"));
  items.push_back(shader_item(
      shader_entry("builtin-spectrum", "声波律动", kAudioCodec, false, {"音乐", "频谱", "内置"}),
      "spectrum", 1.0f, 1.2f, "#38bdf8", "#c084fc", "#070b14"));
  items.push_back(scene_item(scene_entry("builtin-firefly-clock", "星夜萤火时钟", true,
                                         {"时钟", "萤火虫", "场景", "内置"}),
                             firefly_clock_scene()));
  items.push_back(scene_item(scene_entry("builtin-sakura-countdown", "樱吹雪纪念时钟", false,
                                         {"樱花", "倒计时", "时钟", "内置"}),
                             sakura_countdown_scene()));
  items.push_back(scene_item(scene_entry("builtin-minimal-stats", "极简星尘仪表盘", false,
                                         {"极简", "监控", "护眼", "内置"}),
                             minimal_stats_scene()));
  return items;
}

void merge_builtin_wallpapers(std::vector<WallpaperItem>& wallpapers) {
  std::unordered_set<std::string> present;
  for (const auto& item : wallpapers)
    present.insert(item.id);
  for (auto& entry : builtin_wallpapers()) {
    if (!present.contains(entry.id)) wallpapers.push_back(std::move(entry));
  }
}

}  // namespace lf
