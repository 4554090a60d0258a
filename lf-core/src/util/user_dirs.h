#pragma once

// The user's own folders as HOME, the passwd entry and the XDG base-directory variables give
// them. Nothing here keeps state; any thread may call these.

#include <filesystem>
#include <optional>
#include <string>

namespace lf {

// What the lookups read from the running process; unset and empty values both count as
// missing. Tests build one by hand so that nothing depends on the real environment.
struct UserEnvironment {
  std::optional<std::string> xdg_data_home;    // $XDG_DATA_HOME
  std::optional<std::string> xdg_config_home;  // $XDG_CONFIG_HOME
  std::optional<std::string> xdg_runtime_dir;  // $XDG_RUNTIME_DIR
  std::optional<std::string> home;             // $HOME
  std::optional<std::string> account_home;     // home folder of the real user's passwd entry

  static UserEnvironment of_process();
};

// HOME, else the passwd entry's home folder; none when neither is known.
std::optional<std::filesystem::path> home_dir(const UserEnvironment& environment);

// XDG_DATA_HOME when it is absolute, else "<home>/.local/share".
std::optional<std::filesystem::path> data_home_dir(const UserEnvironment& environment);

// XDG_CONFIG_HOME when it is absolute, else "<home>/.config".
std::optional<std::filesystem::path> config_home_dir(const UserEnvironment& environment);

// XDG_RUNTIME_DIR as it is given, a relative value too; none without one (no default).
std::optional<std::filesystem::path> runtime_dir(const UserEnvironment& environment);

}  // namespace lf
