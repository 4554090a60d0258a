/*
 * Works out which folders the program uses and creates them, compares and rebases paths, totals
 * the files below a folder and turns titles into file names. The folder lookups come in two forms:
 * one captures the process environment and passes it to the other, which works on whatever
 * environment it is given. Path comparisons first resolve links as far as the path exists and then
 * compare whole components. Titles and the folder setting are decoded to code points, trimmed and
 * encoded again. No state is kept between calls apart from a constant list of names.
 */
#include "store/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <limits>

#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVerbatimPrefix = "\\\\?\\";
constexpr std::string_view kAppFolder = "Lumiframe";
constexpr unsigned kMaxCountDepth = 7;
// Counted in code points, so a cut can't split a UTF-8 sequence. A name of 72 three-byte
// characters takes 216 bytes.
constexpr std::size_t kMaxFileNameChars = 72;

// Components of a path text the way the path-splitting rules see them: "/" for a root, "."
// only as the first component of a relative path, ".." and names; empty pieces dropped.
std::vector<std::string> split_components(std::string_view text) {
  // "/a//./b/" gives "/", "a", "b", and "./a/." gives ".", "a". A ".." is kept, because what it
  // leads to depends on links that the text alone doesn't show.
  std::vector<std::string> parts;
  std::size_t pos = 0;
  if (!text.empty() && text.front() == '/') {
    parts.emplace_back("/");
    pos = 1;
  }
  bool first = parts.empty();
  // The last piece sets pos to one past the size, which ends the loop; an empty text makes one
  // pass and adds nothing.
  while (pos <= text.size()) {
    std::size_t next = text.find('/', pos);
    if (next == std::string_view::npos) next = text.size();
    std::string_view piece = text.substr(pos, next - pos);
    if (!piece.empty() && (piece != "." || first)) parts.emplace_back(piece);
    if (!piece.empty()) first = false;
    pos = next + 1;
  }
  return parts;
}

fs::path join_components(const std::vector<std::string>& parts, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // The root brings its own slash: "/", "a", "b" join to "/a/b", not "//a/b".
    if (i > 0 && parts[i - 1] != "/") text += '/';
    text += parts[i];
  }
  return fs::path(text);
}

// The path without its last component; none for an empty path or a bare root.
std::optional<fs::path> parent_of(const fs::path& path) {
  const auto parts = split_components(path.native());
  if (parts.empty() || parts.back() == "/") return std::nullopt;
  // "/a" gives "/", while a lone "a" gives an empty path, which is not the same as none.
  return join_components(parts, parts.size() - 1);
}

// The last component when it is a name (not "/", "." or "..").
std::optional<std::string> file_name_of(const fs::path& path) {
  const auto parts = split_components(path.native());
  if (parts.empty()) return std::nullopt;
  const std::string& last = parts.back();
  if (last == "/" || last == "." || last == "..") return std::nullopt;
  return last;
}

std::optional<fs::path> canonical_or_none(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  // canonical needs the whole path to exist; a missing component sets the error and gives none.
  fs::path result = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return result;
}

std::string path_text(const fs::path& path) {
  std::string text = to_valid_utf8(path.native());
  if (text.starts_with(kVerbatimPrefix)) text.erase(0, kVerbatimPrefix.size());
  return text;
}

std::u32string decode_utf8(std::string_view text) {
  const std::string valid = to_valid_utf8(text);
  std::u32string out;
  out.reserve(valid.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(valid.data());
  const int32_t length = static_cast<int32_t>(valid.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // Moves i past the whole sequence and gives a negative value for an ill-formed one, which
    // becomes U+FFFD.
    U8_NEXT(bytes, i, length, c);
    out.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
  }
  return out;
}

std::string encode_utf8(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars)
    append_utf8(out, c);
  return out;
}

bool is_unicode_white_space(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// The result is a view into the caller's text, so that text must stay alive as long as the view is
// used.
template <class Pred>
std::u32string_view trim_if(std::u32string_view text, Pred pred) {
  while (!text.empty() && pred(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && pred(text.back()))
    text.remove_suffix(1);
  return text;
}

std::u32string_view trim_white_space(std::u32string_view text) {
  return trim_if(text, is_unicode_white_space);
}

bool is_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

bool is_reserved_in_file_names(char32_t c) {
  constexpr std::u32string_view reserved = U"\"*/:<>?\\|";
  return reserved.find(c) != std::u32string_view::npos;
}

// The title cleaned up as a file name; empty when nothing usable is left.
std::u32string clean_file_name(std::string_view title) {
  const std::u32string decoded = decode_utf8(title);
  // Trimming comes before the replacement, so a line break at either end disappears while one
  // inside the title becomes "_". The title " a/b?. " is trimmed to "a/b?.", turned into "a_b_."
  // and ends as "a_b_".
  std::u32string text(trim_white_space(decoded));
  for (char32_t& c : text) {
    if (is_control(c) || is_reserved_in_file_names(c)) c = U'_';
  }
  std::u32string_view rest = trim_if(trim_white_space(text), [](char32_t c) { return c == U'.'; });
  if (rest.size() > kMaxFileNameChars) rest = rest.substr(0, kMaxFileNameChars);
  // Removing dots or cutting at the limit can expose a space at the end: "a ." has become "a " by
  // now.
  rest = trim_white_space(rest);
  // Dots and spaces can hide a "." or ".." between them (" . .. . "); such a name would
  // point at a folder, never at a file inside it.
  if (rest.find_first_not_of(U'.') == std::u32string_view::npos) return {};
  return std::u32string(rest);
}

}  // namespace

FolderEnvironment FolderEnvironment::of_process() {
  FolderEnvironment env;
  // Assigns only the base part; the two paths below stay unset when their lookup fails, and
  // exe_dir then tries its next choice.
  static_cast<UserEnvironment&>(env) = UserEnvironment::of_process();
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) env.executable = std::move(exe);
  fs::path cwd = fs::current_path(ec);
  if (!ec) env.working_dir = std::move(cwd);
  return env;
}

fs::path app_data_dir() {
  return app_data_dir(FolderEnvironment::of_process());
}

fs::path app_data_dir(const FolderEnvironment& env) {
  if (auto data_home = data_home_dir(env)) return *data_home / kAppFolder;
  // Without a data home the folder is relative, so it depends on the working directory at the time
  // of use.
  return fs::path(".") / kAppFolder;
}

IoStatus ensure_data_dirs() {
  return ensure_data_dirs(FolderEnvironment::of_process());
}

IoStatus ensure_data_dirs(const FolderEnvironment& env) {
  const fs::path root = app_data_dir(env);
  LF_TRY(create_dir_all(root));
  // The first folder that can't be created ends the call with its error; those made before it
  // stay.
  for (const char* name : {"thumbs", "packages", "variants", "logs", "crashes"}) {
    LF_TRY(create_dir_all(root / name));
  }
  return {};
}

fs::path logs_dir() {
  return logs_dir(FolderEnvironment::of_process());
}
fs::path logs_dir(const FolderEnvironment& env) {
  return app_data_dir(env) / "logs";
}
fs::path crash_dir() {
  return crash_dir(FolderEnvironment::of_process());
}
fs::path crash_dir(const FolderEnvironment& env) {
  return app_data_dir(env) / "crashes";
}

fs::path exe_dir() {
  return exe_dir(FolderEnvironment::of_process());
}

fs::path exe_dir(const FolderEnvironment& env) {
  // The order is the executable's folder, then the working directory, then ".", so there is always
  // a result.
  if (env.executable) {
    if (auto parent = parent_of(*env.executable)) return strip_verbatim_prefix(*parent);
  }
  if (env.working_dir) return *env.working_dir;
  return fs::path(".");
}

std::string write_probe_name(long pid, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch());
  // The process id keeps processes apart and the sub-second part keeps calls apart: 12.000000345 s
  // gives 345. A clock before 1970 gives 0, which avoids a minus sign in the name.
  const long long sub_second = since_epoch.count() < 0 ? 0 : since_epoch.count() % 1000000000LL;
  return ".lf_write_probe_" + std::to_string(pid) + "_" + std::to_string(sub_second);
}

bool is_dir_writable(const fs::path& dir) {
  // The question has a side effect: a missing folder is created and stays, whatever the answer.
  if (!create_dir_all(dir)) return false;
  const fs::path probe = dir / write_probe_name(getpid(), std::chrono::system_clock::now());
  // Creating a real file also notices a read-only mount, which permission bits would not show.
  // O_EXCL makes an existing file of that name a failure, so the unlink below removes only the
  // file made here.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::unlink(probe.c_str());
  ::close(fd);
  return true;
}

DefaultWallpaperDir default_wallpaper_dir() {
  return default_wallpaper_dir(FolderEnvironment::of_process());
}

DefaultWallpaperDir default_wallpaper_dir(const FolderEnvironment& env) {
  fs::path beside_exe = exe_dir(env) / "wallpapers";
  // The probe creates "wallpapers" beside the executable when it can. The flag in the result is
  // true when the data folder had to be used instead.
  if (is_dir_writable(beside_exe)) return {std::move(beside_exe), false};
  fs::path in_data = app_data_dir(env) / "wallpapers";
  (void)create_dir_all(in_data);
  return {std::move(in_data), true};
}

fs::path resolve_wallpaper_dir(const std::optional<std::string>& setting) {
  return resolve_wallpaper_dir(setting, FolderEnvironment::of_process());
}

fs::path resolve_wallpaper_dir(const std::optional<std::string>& setting,
                               const FolderEnvironment& env) {
  if (setting) {
    const std::u32string decoded = decode_utf8(*setting);
    const std::u32string_view trimmed = trim_white_space(decoded);
    // A setting of nothing but white space counts as unset. A configured folder that can't be
    // written to gives way to the default without an error, so callers can't tell from the result
    // that it was passed over.
    if (!trimmed.empty()) {
      fs::path configured = strip_verbatim_prefix(fs::path(encode_utf8(trimmed)));
      if (is_dir_writable(configured)) return configured;
    }
  }
  return default_wallpaper_dir(env).path;
}

const std::vector<std::string_view>& library_sub_dirs() {
  static const std::vector<std::string_view> names = {"内置壁纸", "media",    "packages",
                                                      "studio",   "exports",  "snapshots",
                                                      "backups",  "variants", "thumbs"};
  return names;
}

IoStatus ensure_library_dirs(const fs::path& root) {
  LF_TRY(create_dir_all(root));
  for (std::string_view name : library_sub_dirs())
    LF_TRY(create_dir_all(root / name));
  return {};
}

fs::path strip_verbatim_prefix(const fs::path& path) {
  const std::string& text = path.native();
  if (!text.starts_with(kVerbatimPrefix)) return path;
  return fs::path(text.substr(kVerbatimPrefix.size()));
}

fs::path canonicalize_lenient(const fs::path& path) {
  if (auto canonical = canonical_or_none(path)) return *canonical;
  std::vector<std::string> left_behind;  // innermost first
  fs::path current = path;
  // Each pass drops one component until the rest exists. If /data is a link to /mnt/d and holds no
  // "new", "/data/new/a.png" sets aside "a.png" and "new", resolves /data and gives
  // "/mnt/d/new/a.png". When no parent resolves, the path comes back unchanged.
  while (auto parent = parent_of(current)) {
    if (auto name = file_name_of(current)) left_behind.push_back(std::move(*name));
    if (auto canonical = canonical_or_none(*parent)) {
      for (auto it = left_behind.rbegin(); it != left_behind.rend(); ++it)
        *canonical /= *it;
      return *canonical;
    }
    current = std::move(*parent);
  }
  return path;
}

std::vector<std::string> normalized_components(const fs::path& path) {
  return split_components(path_text(canonicalize_lenient(path)));
}

namespace {

bool starts_with_components(const std::vector<std::string>& path,
                            const std::vector<std::string>& base) {
  // Whole components are compared, so "/lib2/a" is not within "/lib" although the text starts
  // alike. A path equal to the base counts as within it, and an empty base contains nothing.
  if (base.empty() || path.size() < base.size()) return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (path[i] != base[i]) return false;
  }
  return true;
}

}  // namespace

bool path_is_within(const fs::path& path, const fs::path& base) {
  return starts_with_components(normalized_components(path), normalized_components(base));
}

std::optional<fs::path> rebase_path(const fs::path& path, const fs::path& old_root,
                                    const fs::path& new_root) {
  if (path.empty()) return std::nullopt;
  const auto components = normalized_components(path);
  const auto old_components = normalized_components(old_root);
  if (!starts_with_components(components, old_components)) return std::nullopt;
  fs::path result = new_root;
  // Copies what follows the old root: "/old/a/b.png" moved from "/old" to "/new" gives
  // "/new/a/b.png", and the old root itself gives the new root. The components were resolved
  // first, so links in the original path don't appear in the result.
  for (std::size_t i = old_components.size(); i < components.size(); ++i) {
    result /= components[i];
  }
  return result;
}

void count_files_recursive(const fs::path& dir, unsigned depth, std::uint64_t& file_count,
                           std::uint64_t& byte_total) {
  // A call starting at depth 0 reads seven levels, 0 to 6. The limit also ends the descent when a
  // linked folder leads back to one of its parents. The totals are added to, so the caller sets
  // their starting values.
  if (depth >= kMaxCountDepth) return;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path entry = dir / it->path().filename();
    std::error_code kind_ec;
    // is_directory follows links, so a linked folder is entered, while the lstat below leaves out
    // a linked file.
    if (fs::is_directory(entry, kind_ec)) {
      count_files_recursive(entry, depth + 1, file_count, byte_total);
      continue;
    }
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    file_count = file_count == kMax ? kMax : file_count + 1;
    // Stops at the maximum instead of wrapping. Comparing the size with the room left can't
    // overflow, as adding first could.
    byte_total = kMax - byte_total < size ? kMax : byte_total + size;
  }
}

std::string sanitize_file_name(std::string_view title, std::string_view fallback) {
  std::u32string name = clean_file_name(title);
  // The fallback (often an item id) goes through the same cleaning: it becomes a file name
  // just like the title does. A clean fallback comes back unchanged.
  if (name.empty()) name = clean_file_name(fallback);
  // A title and fallback that both clean to nothing, such as "..." and " ", still give a usable
  // name.
  if (name.empty()) return "_";
  return encode_utf8(name);
}

std::uint64_t unix_now_ms() {
  return unix_now_ms(std::chrono::system_clock::now());
}

std::uint64_t unix_now_ms(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch());
  // A time before 1970 gives 0; cast to unsigned, a negative count would become a huge one.
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(since_epoch).count());
}

}  // namespace lf
