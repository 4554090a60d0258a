/*
 * Works out the user's home, data, config and runtime folders. The process is read once, into a
 * UserEnvironment, and the lookups then depend on that value alone. The data and config folders
 * fall back to a place below the home folder.
 */
#include "util/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace lf {

namespace fs = std::filesystem;

namespace {

// Upper bound for growing the passwd buffer; from 16384 bytes it is reached after six doublings.
constexpr std::size_t kMaxPasswdBuffer = 1u << 20;

std::optional<std::string> env_var(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> account_home_dir() {
  // sysconf gives -1 when the system states no size, hence the default below.
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (true) {
    const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < kMaxPasswdBuffer) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A return code of 0 with a null result means that the user has no passwd entry.
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    // pw_dir points into the local buffer, so the text is copied out before the buffer goes away.
    return std::string(found->pw_dir);
  }
}

std::optional<fs::path> non_empty(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  return fs::path(*value);
}

std::optional<fs::path> absolute_only(const std::optional<std::string>& value) {
  auto path = non_empty(value);
  if (!path || !path->is_absolute()) return std::nullopt;
  return path;
}

// A relative variable counts as missing: "/srv/data" is used as it is, while "data" leads to the
// folder below home.
std::optional<fs::path> xdg_base_dir(const std::optional<std::string>& variable,
                                     const UserEnvironment& environment,
                                     const fs::path& below_home) {
  if (auto dir = absolute_only(variable)) return dir;
  if (auto home = home_dir(environment)) return *home / below_home;
  return std::nullopt;
}

}  // namespace

// The passwd entry is looked up even when HOME is set; home_dir decides later which one counts.
UserEnvironment UserEnvironment::of_process() {
  return UserEnvironment{.xdg_data_home = env_var("XDG_DATA_HOME"),
                         .xdg_config_home = env_var("XDG_CONFIG_HOME"),
                         .xdg_runtime_dir = env_var("XDG_RUNTIME_DIR"),
                         .home = env_var("HOME"),
                         .account_home = account_home_dir()};
}

std::optional<fs::path> home_dir(const UserEnvironment& environment) {
  if (auto home = non_empty(environment.home)) return home;
  return non_empty(environment.account_home);
}

std::optional<fs::path> data_home_dir(const UserEnvironment& environment) {
  return xdg_base_dir(environment.xdg_data_home, environment, fs::path(".local") / "share");
}

std::optional<fs::path> config_home_dir(const UserEnvironment& environment) {
  return xdg_base_dir(environment.xdg_config_home, environment, ".config");
}

std::optional<fs::path> runtime_dir(const UserEnvironment& environment) {
  return non_empty(environment.xdg_runtime_dir);
}

}  // namespace lf
