/*
 * Builds the rectangle arrays of a surface state and appends the state as compact JSON through the
 * shared codec.
 */
#include "engine/surface_state.h"

#include "json/codec.h"

namespace lf {

SurfaceRect surface_rect(std::int32_t x, std::int32_t y, std::uint32_t width,
                         std::uint32_t height) {
  return {x, y, width, height};
}

json::Status write_surface_state_json(const SurfaceState& state, std::string& out) {
  return json::append_text(out, state, json::Layout::Compact);
}

}  // namespace lf
