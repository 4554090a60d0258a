/*
 * Builds the tray menu and translates a chosen entry's id back into an action, both from
 * kTrayCommands, so a row added there is shown and recognised together. Timed pauses carry their
 * minutes inside the id: the submenu writes "pause_for_30" and pause_minutes_of reads the 30 back.
 * The pause functions work on the host state instead, where they keep user_paused and the deadline
 * in step.
 */
#include "desktop/tray_menu.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace lf {

namespace {

using Entry = platform::TrayMenuEntry;

// One row of the tray menu. The TimedPause row is the submenu of timed pauses, one item
// "pause_for_N" for each of kTimedPauseMinutes.
struct TrayCommand {
  enum class Placement : std::uint8_t { Inline, AfterSeparator };
  std::string_view id;
  std::string_view label;
  TrayAction action;
  Placement placement = Placement::Inline;
};

// Rows appear in the menu in this order. Their ids must differ, because tray_choice_of returns the
// first match.
constexpr TrayCommand kTrayCommands[] = {
    {.id = "open", .label = "打开 Lumiframe", .action = TrayAction::ShowMainWindow},
    {.id = "next", .label = "下一张壁纸", .action = TrayAction::NextWallpaper},
    {.id = "random", .label = "随机换一张", .action = TrayAction::RandomWallpaper},
    {.id = "pause", .label = "暂停 / 继续壁纸", .action = TrayAction::TogglePause},
    {.id = "pause_for", .label = "暂停一段时间", .action = TrayAction::TimedPause},
    {.id = "quit",
     .label = "退出 Lumiframe",
     .action = TrayAction::Quit,
     .placement = TrayCommand::Placement::AfterSeparator},
};

constexpr std::string_view kPauseForPrefix = "pause_for_";
// Each value becomes one submenu item. Reading an id back does not consult this list, so
// "pause_for_45" is understood as well.
constexpr std::uint32_t kTimedPauseMinutes[] = {15, 30, 60, 120};
constexpr std::uint64_t kMaxPauseMinutes = 1440;

Entry item(std::string_view id, std::string_view label) {
  return {.kind = Entry::Kind::Item,
          .id = std::string(id),
          .label = std::string(label),
          .children = {}};
}

Entry separator() {
  return {.kind = Entry::Kind::Separator, .id = {}, .label = {}, .children = {}};
}

std::string pause_label(std::uint32_t minutes) {
  // Whole hours are shown as hours: 120 gives "2 小时", while 30 gives "30 分钟".
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + " 小时";
  return std::to_string(minutes) + " 分钟";
}

Entry timed_pause_submenu(const TrayCommand& command) {
  Entry submenu{.kind = Entry::Kind::Submenu,
                .id = std::string(command.id),
                .label = std::string(command.label),
                .children = {}};
  for (std::uint32_t minutes : kTimedPauseMinutes) {
    submenu.children.push_back(
        item(std::string(kPauseForPrefix) + std::to_string(minutes), pause_label(minutes)));
  }
  return submenu;
}

}  // namespace

platform::TraySpec tray_spec() {
  platform::TraySpec spec{.id = "lumiframe-tray", .tooltip = "Lumiframe 动态壁纸", .menu = {}};
  for (const TrayCommand& command : kTrayCommands) {
    // The separator is pushed before the row itself, so it lands above it.
    if (command.placement == TrayCommand::Placement::AfterSeparator) {
      spec.menu.push_back(separator());
    }
    spec.menu.push_back(command.action == TrayAction::TimedPause ? timed_pause_submenu(command)
                                                                 : item(command.id, command.label));
  }
  return spec;
}

std::optional<TrayChoice> tray_choice_of(std::string_view menu_id) {
  for (const TrayCommand& command : kTrayCommands) {
    if (command.action == TrayAction::TimedPause) {
      // This row is matched by the pattern of its items, not by its own id: "pause_for" lacks the
      // final underscore and so gives no choice.
      if (const auto minutes = pause_minutes_of(menu_id)) {
        return TrayChoice{.action = TrayAction::TimedPause, .minutes = *minutes};
      }
    } else if (command.id == menu_id) {
      return TrayChoice{.action = command.action, .minutes = 0};
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> pause_minutes_of(std::string_view menu_id) {
  if (!menu_id.starts_with(kPauseForPrefix)) return std::nullopt;
  std::string_view digits = menu_id.substr(kPauseForPrefix.size());
  // from_chars accepts no plus sign, so one is dropped first: "+15" gives 15, while "++15" fails
  // the digit test.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t minutes = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  // Digits alone can still exceed the type: 4294967296 is out of range and gives none instead of a
  // wrapped value.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return minutes;
}

void toggle_user_pause(UnixHostState& state) {
  state.user_paused = !state.user_paused;
  // With no deadline, a pause started here is open-ended; when the toggle ends a timed pause, the
  // rest of it is dropped.
  state.paused_until_ms.reset();
}

void start_timed_pause(UnixHostState& state, std::uint32_t minutes, std::uint64_t now_ms) {
  if (minutes == 0) {
    state.user_paused = false;
    state.paused_until_ms.reset();
    return;
  }
  const std::uint64_t length = std::min<std::uint64_t>(minutes, kMaxPauseMinutes) * 60'000;
  // Comparing with the room left avoids a sum that wraps. 15 minutes add 900,000 ms; 2000 are cut
  // to 1440 and add 86,400,000 ms.
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - now_ms;
  state.paused_until_ms =
      length > room ? std::numeric_limits<std::uint64_t>::max() : now_ms + length;
  state.user_paused = true;
}

}  // namespace lf
