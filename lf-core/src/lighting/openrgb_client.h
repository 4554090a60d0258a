#pragma once

// The few packets of the OpenRGB SDK protocol that set every controller to one colour.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/accent_color.h"
#include "util/expected.h"

namespace lf {

inline constexpr std::uint32_t kOpenRgbSetClientName = 50;
inline constexpr std::uint32_t kOpenRgbRequestControllerCount = 0;
inline constexpr std::uint32_t kOpenRgbUpdateLeds = 1050;

// Controllers beyond this many are left alone.
inline constexpr std::uint32_t kOpenRgbMaxControllers = 32;

// One packet: "ORGB", device index, packet id, data length (little-endian u32s), data.
std::string openrgb_packet(std::uint32_t device, std::uint32_t packet_id, std::string_view data);

// The update-LEDs data: its own size, 64 colours, each red, green, blue, 0.
std::string openrgb_update_leds(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Names the client, asks for the controller count and sends every controller (up to the cap)
// the colour. Gives the number of controllers updated. Each step waits at most `timeout`.
Expected<std::uint32_t, std::string> sync_openrgb(std::string_view host, std::uint16_t port,
                                                  RgbColor color,
                                                  std::chrono::milliseconds timeout);

}  // namespace lf
