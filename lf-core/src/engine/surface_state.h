#pragma once

// What one wallpaper page needs to render its monitor, sent with the event
// "lf://wallpaper-state" and kept per monitor in the host state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"
#include "model/layout.h"
#include "model/wallpaper_item.h"

namespace lf {

// [x, y, width, height] in physical pixels: x and y signed 32-bit, width and height unsigned
// 32-bit, written as a JSON array of four integers.
using SurfaceRect = std::vector<std::int64_t>;

SurfaceRect surface_rect(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height);

struct SurfaceState {
  static constexpr std::string_view json_name = "SurfaceState";

  std::string monitorId;
  std::optional<WallpaperItem> item;  // null when the assigned id is not in the library
  FitMode fit = FitMode::Cover;
  LayoutMode layout = LayoutMode::Clone;
  bool paused = false;
  std::uint32_t fpsCap = 0;
  bool muted = false;
  float volume = 0.0f;
  bool mouseParallax = false;
  bool audioReactive = false;
  SurfaceRect spanBounds = surface_rect(0, 0, 0, 0);
  SurfaceRect monitorRect = surface_rect(0, 0, 0, 0);

  template <class V>
  static void fields(V& v) {
    v.field("monitorId", &SurfaceState::monitorId);
    v.nullable("item", &SurfaceState::item);
    v.field("fit", &SurfaceState::fit);
    v.field("layout", &SurfaceState::layout);
    v.field("paused", &SurfaceState::paused);
    v.field("fpsCap", &SurfaceState::fpsCap);
    v.field("muted", &SurfaceState::muted);
    v.field("volume", &SurfaceState::volume);
    v.field("mouseParallax", &SurfaceState::mouseParallax);
    v.field("audioReactive", &SurfaceState::audioReactive);
    v.field("spanBounds", &SurfaceState::spanBounds);
    v.field("monitorRect", &SurfaceState::monitorRect);
  }
  bool operator==(const SurfaceState&) const = default;
};

// Appends the compact form; equal states always give equal texts. Fails only when the item
// cannot be written (a path that is not UTF-8); `out` is then as it was.
json::Status write_surface_state_json(const SurfaceState& state, std::string& out);

}  // namespace lf
