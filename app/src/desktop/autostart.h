#pragma once

// Autostart at login: an XDG autostart entry that starts the program in the engine role. The
// entry takes effect at the next login; nothing is started or stopped now.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/app_version.h"
#include "util/expected.h"
#include "util/user_dirs.h"

namespace lf {

inline constexpr std::string_view kAutostartEntryName = kDesktopEntryName;

// "<config home>/autostart/cn.oxta.lumiframe.desktop" (config_home_dir); none when no home
// folder is known.
std::optional<std::filesystem::path> autostart_entry_path(const UserEnvironment& environment);
std::optional<std::filesystem::path> autostart_entry_path();

// True when the entry exists and its metadata can be read.
bool autostart_installed(const std::optional<std::filesystem::path>& entry_path);
bool autostart_installed();

// The path as one quoted argument of an Exec key: invalid UTF-8 replaced by U+FFFD, `"`, "`",
// "$" and "\" escaped for the quoting, "%" doubled, and the key file's own escapes applied.
std::string desktop_exec_argument(std::string_view path);

// The whole entry, starting `executable` with "--engine".
std::string autostart_entry_text(const std::filesystem::path& executable);

// The running executable, from /proc/self/exe.
Expected<std::filesystem::path, std::string> running_executable_path();

struct AutostartOptions {
  std::optional<std::filesystem::path> entry_path;  // none: no home folder
  std::function<Expected<std::filesystem::path, std::string>()> executable_path =
      running_executable_path;
  // Stores the choice in Settings.autostart (a locked read-modify-write of the config); gives
  // the store's error text on failure. Required.
  std::function<Expected<void, std::string>(bool)> record_setting = {};
};

// Writes (enabled) or removes the entry, then records the choice. Errors are the user-facing
// texts; a written or removed entry is not restored when recording fails.
Expected<void, std::string> set_autostart(bool enabled, const AutostartOptions& options);

}  // namespace lf
