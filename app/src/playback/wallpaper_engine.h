#pragma once

// The engine pass on the main thread: the wallpaper windows, the surface events and the
// results in the host state. What each monitor shows is decided by compute_engine_pass.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_handle.h"
#include "engine/local_clock.h"
#include "engine/wallpaper_index.h"
#include "model/config.h"
#include "platform/window.h"
#include "playback/surface_engine.h"
#include "store/config_store.h"

namespace lf {

inline constexpr std::string_view kWallpaperStateEvent = "lf://wallpaper-state";

// "wallpaper-{}" with the 0-based list position.
std::string wallpaper_window_label(std::size_t position);
// "Lumiframe Wallpaper {}" with the 1-based list position.
std::string wallpaper_window_title(std::size_t position);
// "index.html?mode=wallpaper&monitor={}" with the monitor id.
std::string wallpaper_page(std::string_view monitor_id);

// The two clock readings of a pass: wall-clock milliseconds since the Unix epoch (timed pauses)
// and the local time (the schedule).
struct EngineClock {
  std::function<std::uint64_t()> unix_now_ms;
  std::function<LocalClock()> local_now;

  static EngineClock system();
};

class WallpaperEngine final : public SurfaceEngine {
 public:
  explicit WallpaperEngine(EngineClock clock = EngineClock::system());

  // Without a platform or a configuration store there is nothing to do. Without a host state
  // the pass runs on a fresh one and stores nothing.
  void refresh_wallpaper_surfaces(const AppHandle& app,
                                  const std::shared_ptr<HostStateHandle>& host) override;

 private:
  // The configuration the passes run on, with its id index; replaced when the store gives
  // another document.
  struct KeptConfig {
    explicit KeptConfig(std::shared_ptr<const Config> loaded)
        : config(std::move(loaded)), library(config->wallpapers) {}

    std::shared_ptr<const Config> config;
    WallpaperIndex library;
  };

  const KeptConfig& kept_config(const ConfigStore& store);

  EngineClock clock_;
  std::optional<KeptConfig> kept_;
  // Where each wallpaper window was last put, by label: a window is placed anew when its
  // monitor's rectangle changes.
  std::map<std::string, platform::Rect> placed_;
};

}  // namespace lf
