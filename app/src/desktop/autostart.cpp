/*
 * Turns starting at login on and off by writing or unlinking a desktop entry under the config
 * home. set_autostart changes the file first and calls record_setting last, so the stored choice
 * follows the file. When enabling, the executable's path comes from the options and goes through
 * desktop_exec_argument into the entry's text, which is then written in one piece.
 */
#include "desktop/autostart.h"

#include <unistd.h>

#include <system_error>

#include "util/file_io.h"
#include "util/utf8.h"

namespace lf {
namespace fs = std::filesystem;

namespace {

// One argument of an Exec value in double quotes, "%" doubled so it is no field code.
std::string quote_exec_argument(std::string_view argument) {
  // For example, the path /opt/50% $x becomes "/opt/50%% \$x": the space needs only the
  // surrounding quotes, while "$" gets a backslash and "%" is doubled.
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

// The escapes of a key file's string value.
std::string escape_key_file_value(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Expected<void, std::string> install_entry(const fs::path& entry_path,
                                          const AutostartOptions& options) {
  std::error_code ec;
  fs::create_directories(entry_path.parent_path(), ec);
  if (ec) return unexpected(ec.message());
  auto executable = options.executable_path();
  // The folder exists by now, so a failed lookup may leave a newly created folder behind, but no
  // entry in it.
  if (!executable) return unexpected(std::move(executable).error());
  if (auto written = write_plain_file(entry_path, autostart_entry_text(*executable)); !written) {
    return unexpected("写入开机自启配置失败: " + written.error().message());
  }
  return {};
}

void remove_entry(const fs::path& entry_path) {
  if (autostart_installed(entry_path)) ::unlink(entry_path.c_str());  // a failure is ignored
}

}  // namespace

std::optional<fs::path> autostart_entry_path(const UserEnvironment& environment) {
  auto config_home = config_home_dir(environment);
  if (!config_home) return std::nullopt;
  return *config_home / "autostart" / kAutostartEntryName;
}

std::optional<fs::path> autostart_entry_path() {
  return autostart_entry_path(UserEnvironment::of_process());
}

bool autostart_installed(const std::optional<fs::path>& entry_path) {
  if (!entry_path) return false;
  std::error_code ec;
  // status() follows symbolic links, so a link whose target is gone counts as not installed.
  return fs::exists(fs::status(*entry_path, ec)) && !ec;
}

bool autostart_installed() {
  return autostart_installed(autostart_entry_path());
}

// Writing applies the layers in the reverse order of reading, so the key file's escapes come last.
// One backslash in the path becomes two in the quoting and four in the file; "$" ends up behind
// two backslashes.
std::string desktop_exec_argument(std::string_view path) {
  // Readers undo the key file's escapes first, then the field codes, then the quoting.
  return escape_key_file_value(quote_exec_argument(to_valid_utf8(path)));
}

std::string autostart_entry_text(const fs::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumiframe\n"
         "Exec=" +
         desktop_exec_argument(executable.native()) +
         " --engine\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Expected<fs::path, std::string> running_executable_path() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return unexpected(ec.message());
  return path;
}

Expected<void, std::string> set_autostart(bool enabled, const AutostartOptions& options) {
  if (!options.entry_path) return unexpected(std::string("无法定位用户目录"));
  if (enabled) {
    // A failed install returns from here, so the choice is not recorded as enabled when no entry
    // could be written.
    LF_TRY(install_entry(*options.entry_path, options));
  } else {
    remove_entry(*options.entry_path);
  }
  if (auto recorded = options.record_setting(enabled); !recorded) {
    return unexpected("保存自启配置失败: " + recorded.error());
  }
  return {};
}

}  // namespace lf
