/*
 * Moves the content of an old library root into a new one, file by file. migrate_library_content
 * first searches the target for taken names, then walks a fixed list of sub-folders and the loose
 * files at the top, and deletes the old built-in folder last. Each file goes through migrate_file,
 * which tries the FileMover's rename and falls back to copy and delete. The search and the real
 * walk share entry_kind and the two kind tests, and must stay in step. An error ends the walk, and
 * files moved before it stay at the target.
 */
#include "library/library_migration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "store/folders.h"
#include "util/file_io.h"
#include "util/os_error.h"
#include "util/utf8.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBuiltinFolder = "内置壁纸";
constexpr std::string_view kProgramFilePrefix = ".lf_";

std::string path_text(const fs::path& path) {
  return to_valid_utf8(path.native());
}

std::error_code recreate_symlink(const fs::path& from, const fs::path& to) {
  std::error_code error;
  // Reads the link's text instead of following it, so the result is again a link and not a copy of
  // what it points to.
  const fs::path target = fs::read_symlink(from, error);
  if (error) return error;
  if (::symlink(target.c_str(), to.c_str()) != 0) return last_os_error();
  return {};
}

enum class EntryKind { Folder, File, FileLink, FolderLink, Other };

EntryKind entry_kind(const fs::path& path) {
  struct stat own {};
  // lstat sees the link itself, and the later stat follows it. Together they tell a link to a
  // folder, which moves as one entry, from a real folder, which the walk enters.
  if (::lstat(path.c_str(), &own) != 0) return EntryKind::Other;
  if (S_ISDIR(own.st_mode)) return EntryKind::Folder;
  if (S_ISREG(own.st_mode)) return EntryKind::File;
  if (!S_ISLNK(own.st_mode)) return EntryKind::Other;
  struct stat pointed {};
  if (::stat(path.c_str(), &pointed) != 0) return EntryKind::Other;  // a dangling link stays
  if (S_ISDIR(pointed.st_mode)) return EntryKind::FolderLink;
  if (S_ISREG(pointed.st_mode)) return EntryKind::FileLink;
  return EntryKind::Other;
}

// What moves inside a migrated sub-folder: files and links, folder links included.
bool moves_below_top(EntryKind kind) {
  return kind == EntryKind::File || kind == EntryKind::FileLink || kind == EntryKind::FolderLink;
}

// What moves from the top of the old root: files and links to files.
bool moves_at_top(std::string_view name, EntryKind kind) {
  // Such files stay in the old root, and a clash on their names blocks nothing, as the search
  // applies this test too.
  if (name.starts_with(kProgramFilePrefix)) return false;
  return kind == EntryKind::File || kind == EntryKind::FileLink;
}

// Uses lstat, so even a dangling link at the target counts as taken; stat would report nothing
// there.
bool entry_exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Follows links, so a link to a folder passes as a folder here, unlike in entry_kind.
bool is_folder(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Entry names of a folder; entries that cannot be read are skipped. The names are taken
// before anything moves, so moving never disturbs the listing.
Expected<std::vector<std::string>, std::error_code> list_names(const fs::path& dir) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return unexpected(error);
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    names.push_back(it->path().filename().native());
  }
  return names;
}

// Plays through migrate_dir_recursive without moving anything, with the same depth limit and the
// same kinds. Two folders of one name are merged, so a clash is a file or link landing on a taken
// name, or a folder landing on something that is no folder.
std::optional<fs::path> first_taken_below(const fs::path& source, const fs::path& target,
                                          unsigned depth) {
  if (depth > kMaxMigrateDepth) return std::nullopt;
  auto names = list_names(source);
  if (!names) return std::nullopt;  // the move itself reports it
  for (const std::string& name : *names) {
    const fs::path from = source / name;
    const fs::path to = target / name;
    const EntryKind kind = entry_kind(from);
    if (kind == EntryKind::Folder) {
      if (entry_exists(to) && !is_folder(to)) return to;
      if (auto taken = first_taken_below(from, to, depth + 1)) return taken;
    } else if (moves_below_top(kind) && entry_exists(to)) {
      return to;
    }
  }
  return std::nullopt;
}

}  // namespace

std::error_code FileMover::system_rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return last_os_error();
}

std::error_code FileMover::system_copy(const fs::path& from, const fs::path& to) {
  struct stat info {};
  // lstat keeps a link a link, which matches what a rename does to it.
  if (::lstat(from.c_str(), &info) != 0) return last_os_error();
  if (S_ISLNK(info.st_mode)) return recreate_symlink(from, to);
  if (auto copied = copy_regular_file(from, to); !copied) return copied.error();
  return {};
}

const std::vector<std::string>& migrated_sub_dirs() {
  // Built on the first call and shared afterwards. The search and the move both take their
  // sub-folders from this list, so a folder not named here is not carried across.
  static const std::vector<std::string> names = {"media",     "packages", "studio",   "exports",
                                                 "snapshots", "backups",  "variants", "thumbs"};
  return names;
}

Expected<void, std::string> migrate_file(const fs::path& source, const fs::path& target,
                                         const FileMover& mover) {
  if (target.has_parent_path()) {
    if (auto made = create_dir_all(target.parent_path()); !made) {
      return unexpected("创建目标目录失败: " + made.error().message());
    }
  }
  // rename would silently replace an existing file, so a taken name is refused first. This also
  // catches a file that appeared after the search.
  if (entry_exists(target)) return unexpected("目标目录已存在同名文件: " + path_text(target));
  // An empty error code means success. A rename fails, for one, between two file systems; whatever
  // the cause, the copy below is tried next.
  if (!mover.rename(source, target)) return {};
  if (const std::error_code copied = mover.copy(source, target)) {
    return unexpected("迁移复制文件失败 (" + path_text(source) + "): " + copied.message());
  }
  std::error_code ignored;
  // With the copy in place, failing to delete the source is no error: the file counts as moved and
  // the old one stays behind.
  fs::remove(source, ignored);
  return {};
}

Expected<std::uint64_t, std::string> migrate_dir_recursive(const fs::path& source,
                                                           const fs::path& target, unsigned depth,
                                                           const FileMover& mover) {
  // Beyond the depth limit nothing moves, and that is not an error: those files stay in the source
  // and add 0 to the count.
  if (depth > kMaxMigrateDepth || !is_folder(source)) return std::uint64_t{0};
  if (auto made = create_dir_all(target); !made) {
    return unexpected("创建目录失败: " + made.error().message());
  }
  auto names = list_names(source);
  if (!names) return unexpected("读取目录失败: " + names.error().message());
  std::uint64_t moved = 0;
  for (const std::string& name : *names) {
    const fs::path from = source / name;
    const fs::path to = target / name;
    const EntryKind kind = entry_kind(from);
    if (kind == EntryKind::Folder) {
      auto below = migrate_dir_recursive(from, to, depth + 1, mover);
      if (!below) return below;
      // Counts files and links, not folders: a.mp4 here and b.mp4 in a sub-folder give 1 + 1 = 2.
      moved += *below;
      ::rmdir(from.c_str());  // only when emptied
    } else if (moves_below_top(kind)) {
      LF_TRY(migrate_file(from, to, mover));
      ++moved;
    }
  }
  return moved;
}

std::optional<fs::path> first_taken_destination(const fs::path& old_root,
                                                const fs::path& new_root) {
  if (!is_folder(old_root)) return std::nullopt;
  for (const std::string& sub : migrated_sub_dirs()) {
    const fs::path from = old_root / sub;
    const fs::path to = new_root / sub;
    // A sub-folder that is absent or a link is not moved, so it cannot clash.
    if (entry_kind(from) != EntryKind::Folder) continue;
    if (entry_exists(to) && !is_folder(to)) return to;
    if (auto taken = first_taken_below(from, to, 0)) return taken;
  }
  if (auto names = list_names(old_root)) {
    for (const std::string& name : *names) {
      const fs::path to = new_root / name;
      if (moves_at_top(name, entry_kind(old_root / name)) && entry_exists(to)) return to;
    }
  }
  return std::nullopt;
}

Expected<std::uint64_t, std::string> migrate_library_content(const fs::path& old_root,
                                                             const fs::path& new_root,
                                                             const FileMover& mover) {
  if (!is_folder(old_root)) return std::uint64_t{0};
  // Searching first finds a clash while both roots are still as they were, not with half the
  // library moved.
  if (auto taken = first_taken_destination(old_root, new_root)) {
    return unexpected("目标目录已存在同名文件: " + path_text(*taken));
  }
  std::uint64_t moved = 0;
  // A sub-folder that is a link to a folder elsewhere stays a link: its files are not ours
  // to carry off.
  for (const std::string& sub : migrated_sub_dirs()) {
    const fs::path from = old_root / sub;
    if (entry_kind(from) != EntryKind::Folder) continue;
    auto count = migrate_dir_recursive(from, new_root / sub, 0, mover);
    if (!count) return count;
    moved += *count;
  }
  if (auto names = list_names(old_root)) {
    for (const std::string& name : *names) {
      if (!moves_at_top(name, entry_kind(old_root / name))) continue;
      LF_TRY(migrate_file(old_root / name, new_root / name, mover));
      ++moved;
    }
  }
  // Comes last, so an error above leaves the old built-in packages in place. If the folder is a
  // link, remove_all deletes the link and not its target. A failed deletion does not spoil the
  // move.
  const fs::path builtin = old_root / kBuiltinFolder;
  if (is_folder(builtin)) {
    std::error_code ignored;
    fs::remove_all(builtin, ignored);
  }
  return moved;
}

}  // namespace lf
