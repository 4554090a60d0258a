#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lf {

// The role a process runs in, chosen from its command line before anything else starts.
enum class AppRole { Ui, Engine, Screensaver };

// "ui", "engine" or "screensaver": the text crash reports carry.
std::string_view role_name(AppRole role);

// True when an argument is "/p" or starts with "/p:": the process then ends at once with 0.
// Every argument is looked at, the program path included.
bool asks_immediate_exit(std::span<const std::string> args);

// Screensaver arguments anywhere win over engine arguments anywhere; else the ui role.
AppRole choose_role(std::span<const std::string> args);

// The two flags the setup step reads; at most one is true.
struct RoleFlags {
  bool screensaver = false;
  bool engine = false;
  bool operator==(const RoleFlags&) const = default;
};
RoleFlags role_flags(AppRole role);

}  // namespace lf
