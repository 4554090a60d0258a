#pragma once

// Where the program's data folder and the wallpaper library lie, how their folders are made,
// and the path helpers the library move relies on. Nothing here keeps state; every function
// may be called from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/expected.h"
#include "util/file_io.h"
#include "util/user_dirs.h"

namespace lf {

// What the folder functions read from the running process: the user's folders and where the
// program runs. Tests build one by hand so that nothing depends on the real HOME or on where
// the build sits.
struct FolderEnvironment : UserEnvironment {
  std::optional<std::filesystem::path> executable;   // the running executable (/proc/self/exe)
  std::optional<std::filesystem::path> working_dir;  // the current working folder

  static FolderEnvironment of_process();
};

using IoStatus = IoResult;

struct DefaultWallpaperDir {
  std::filesystem::path path;
  bool fell_back_from_exe_dir = false;  // the folder beside the executable was not writable
};

// The data folder (not created): "Lumiframe" in the user's data home (data_home_dir), else the
// relative ./Lumiframe when no home folder is known.
std::filesystem::path app_data_dir();
std::filesystem::path app_data_dir(const FolderEnvironment& env);

// Creates the data folder and its sub-folders in order; stops at the first failure.
IoStatus ensure_data_dirs();
IoStatus ensure_data_dirs(const FolderEnvironment& env);

std::filesystem::path logs_dir();
std::filesystem::path logs_dir(const FolderEnvironment& env);
std::filesystem::path crash_dir();
std::filesystem::path crash_dir(const FolderEnvironment& env);

// The folder holding the running executable; else the working folder; else ".".
std::filesystem::path exe_dir();
std::filesystem::path exe_dir(const FolderEnvironment& env);

// Creates the folder (with parents) and checks that a new file can be made in it.
bool is_dir_writable(const std::filesystem::path& dir);

// "wallpapers" beside the executable when writable, else "wallpapers" in the data folder.
DefaultWallpaperDir default_wallpaper_dir();
DefaultWallpaperDir default_wallpaper_dir(const FolderEnvironment& env);

// The library root in use: the configured folder when usable (created when missing), else the
// default library folder. The setting itself is never changed.
std::filesystem::path resolve_wallpaper_dir(const std::optional<std::string>& setting);
std::filesystem::path resolve_wallpaper_dir(const std::optional<std::string>& setting,
                                            const FolderEnvironment& env);

// Creates the library root and its sub-folders in order; stops at the first failure.
IoStatus ensure_library_dirs(const std::filesystem::path& root);

// The sub-folders of the library root, in creation order.
const std::vector<std::string_view>& library_sub_dirs();

std::filesystem::path strip_verbatim_prefix(const std::filesystem::path& path);

// The canonical form of the path, or of its deepest existing ancestor with the rest appended,
// or the path unchanged.
std::filesystem::path canonicalize_lenient(const std::filesystem::path& path);

// Components of the lenient canonical form as UTF-8 texts (invalid bytes replaced): "/" for
// the root, "." for a leading current-folder mark, ".." and names.
std::vector<std::string> normalized_components(const std::filesystem::path& path);

// True when the path equals the base or lies below it (component-wise, case-sensitive).
bool path_is_within(const std::filesystem::path& path, const std::filesystem::path& base);

// The path moved from below old_root to below new_root, or none when it is not within old_root.
std::optional<std::filesystem::path> rebase_path(const std::filesystem::path& path,
                                                 const std::filesystem::path& old_root,
                                                 const std::filesystem::path& new_root);

// Adds the regular files below dir (symbolic links to folders followed, to files ignored) to
// the counters; folders seven levels below a depth-0 start are not listed.
void count_files_recursive(const std::filesystem::path& dir, unsigned depth,
                           std::uint64_t& file_count, std::uint64_t& byte_total);

// A single file-name component made from the title, else from the fallback. The result never
// contains a path separator and is never empty, "." or "..".
std::string sanitize_file_name(std::string_view title, std::string_view fallback);

// Milliseconds since the Unix epoch; 0 for a clock before it.
std::uint64_t unix_now_ms();
std::uint64_t unix_now_ms(std::chrono::system_clock::time_point now);

// ".lf_write_probe_{pid}_{sub-second nanoseconds}".
std::string write_probe_name(long pid, std::chrono::system_clock::time_point now);

}  // namespace lf
