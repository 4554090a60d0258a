#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/tray.h"
#include "playback/host_state.h"

namespace lf {

// What choosing a tray entry does.
enum class TrayAction : std::uint8_t {
  ShowMainWindow,
  NextWallpaper,
  RandomWallpaper,
  TogglePause,
  TimedPause,
  Quit,
};

// A tray menu choice: its action and, for a timed pause, the minutes.
struct TrayChoice {
  TrayAction action = TrayAction::ShowMainWindow;
  std::uint32_t minutes = 0;
  bool operator==(const TrayChoice&) const = default;
};

// The tray icon with its menu: open, next, random, pause, the timed-pause submenu, quit.
platform::TraySpec tray_spec();

// The choice behind a menu entry's id, from the same table the menu is built from: the items'
// exact ids, and every id pause_minutes_of() reads as a timed pause. None for any other id,
// the submenu's own among them.
std::optional<TrayChoice> tray_choice_of(std::string_view menu_id);

// The minutes of a "pause_for_" menu id: an optional "+" then decimal digits up to the u32
// range; none for any other id.
std::optional<std::uint32_t> pause_minutes_of(std::string_view menu_id);

// The tray's "pause": toggles the user pause and always clears the deadline.
void toggle_user_pause(UnixHostState& state);

// A timed pause of min(minutes, 1440) from now (saturating), or no pause for 0 minutes.
void start_timed_pause(UnixHostState& state, std::uint32_t minutes, std::uint64_t now_ms);

}  // namespace lf
