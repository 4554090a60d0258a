#include "desktop/tray_menu.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace lf {

namespace {

using Entry = platform::TrayMenuEntry;

constexpr std::string_view kPauseForPrefix = "pause_for_";
constexpr std::uint32_t kTimedPauseMinutes[] = {15, 30, 60, 120};
constexpr std::uint64_t kMaxPauseMinutes = 1440;

Entry item(std::string id, std::string label) {
  return {
      .kind = Entry::Kind::Item, .id = std::move(id), .label = std::move(label), .children = {}};
}

std::string pause_label(std::uint32_t minutes) {
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + " 小时";
  return std::to_string(minutes) + " 分钟";
}

}  // namespace

platform::TraySpec tray_spec() {
  Entry pause_for{
      .kind = Entry::Kind::Submenu, .id = "pause_for", .label = "暂停一段时间", .children = {}};
  for (std::uint32_t minutes : kTimedPauseMinutes) {
    pause_for.children.push_back(
        item(std::string(kPauseForPrefix) + std::to_string(minutes), pause_label(minutes)));
  }
  return {
      .id = "lumiframe-tray",
      .tooltip = "Lumiframe 动态壁纸",
      .menu = {item("open", "打开 Lumiframe"), item("next", "下一张壁纸"),
               item("random", "随机换一张"), item("pause", "暂停 / 继续壁纸"), std::move(pause_for),
               Entry{.kind = Entry::Kind::Separator, .id = {}, .label = {}, .children = {}},
               item("quit", "退出 Lumiframe")}};
}

std::optional<std::uint32_t> pause_minutes_of(std::string_view menu_id) {
  if (!menu_id.starts_with(kPauseForPrefix)) return std::nullopt;
  std::string_view digits = menu_id.substr(kPauseForPrefix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t minutes = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return minutes;
}

void toggle_user_pause(UnixHostState& state) {
  state.user_paused = !state.user_paused;
  state.paused_until_ms.reset();
}

void start_timed_pause(UnixHostState& state, std::uint32_t minutes, std::uint64_t now_ms) {
  if (minutes == 0) {
    state.user_paused = false;
    state.paused_until_ms.reset();
    return;
  }
  const std::uint64_t length = std::min<std::uint64_t>(minutes, kMaxPauseMinutes) * 60'000;
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - now_ms;
  state.paused_until_ms =
      length > room ? std::numeric_limits<std::uint64_t>::max() : now_ms + length;
  state.user_paused = true;
}

}  // namespace lf
