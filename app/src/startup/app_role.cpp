/*
 * Turns the command line into a role by exact, case-sensitive comparison with fixed argument
 * lists, and turns a role into its name and flags. The functions keep no state.
 */
#include "startup/app_role.h"

#include <algorithm>
#include <array>

namespace lf {
namespace {

constexpr std::array<std::string_view, 3> kScreensaverArgs = {"-s", "/s", "--screensaver"};
constexpr std::array<std::string_view, 2> kEngineArgs = {"--engine", "--minimized"};

template <std::size_t N>
bool any_equals(std::span<const std::string> args, const std::array<std::string_view, N>& set) {
  return std::ranges::any_of(
      args, [&](const std::string& arg) { return std::ranges::find(set, arg) != set.end(); });
}

// "/p" and "/p:123" match; "/preview" doesn't.
bool is_preview_argument(std::string_view arg) {
  return arg == "/p" || (arg.size() > 2 && arg.starts_with("/p:"));
}

}  // namespace

std::string_view role_name(AppRole role) {
  switch (role) {
    case AppRole::Engine:
      return "engine";
    case AppRole::Screensaver:
      return "screensaver";
    case AppRole::Ui:
      // Shares the return below the switch, which also gives every path a value.
      break;
  }
  return "ui";
}

bool asks_immediate_exit(std::span<const std::string> args) {
  return std::ranges::any_of(args, is_preview_argument);
}

// The order of the tests sets the precedence: "--engine -s" gives Screensaver, although the engine
// argument comes first.
AppRole choose_role(std::span<const std::string> args) {
  if (any_equals(args, kScreensaverArgs)) return AppRole::Screensaver;
  if (any_equals(args, kEngineArgs)) return AppRole::Engine;
  return AppRole::Ui;
}

RoleFlags role_flags(AppRole role) {
  return {.screensaver = role == AppRole::Screensaver, .engine = role == AppRole::Engine};
}

}  // namespace lf
