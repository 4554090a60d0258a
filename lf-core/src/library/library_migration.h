#pragma once

// Moving the content of a library root into another one, entry by entry. A rename where both
// sides share a file system; otherwise a copy followed by removing the source. Symbolic links
// are moved as links, never followed. An existing entry at a destination is never replaced.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "util/expected.h"

namespace lf {

// The two file operations a move is made of. Each gives an empty error code on success.
struct FileMover {
  using Step =
      std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;

  // Renames one entry (the system's rename; links are renamed, not followed).
  static std::error_code system_rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to);
  // Creates `to` as a new copy of `from`: a regular file's content and permission bits, or a
  // symbolic link with the same target text. Fails when `to` exists; a half-written copy is
  // removed.
  static std::error_code system_copy(const std::filesystem::path& from,
                                     const std::filesystem::path& to);

  Step rename = system_rename;
  Step copy = system_copy;  // used when rename fails (another file system, for one)
};

// Deepest folder level below a migrated sub-folder whose entries still move (the sub-folder
// itself is level 0).
inline constexpr unsigned kMaxMigrateDepth = 12;

// The library sub-folders whose content moves, in moving order.
const std::vector<std::string>& migrated_sub_dirs();

// Moves one file or symbolic link to `target`, creating the target's parent folder.
Expected<void, std::string> migrate_file(const std::filesystem::path& source,
                                         const std::filesystem::path& target,
                                         const FileMover& mover = {});

// Moves the files and links below `source` into the same places below `target` and removes
// the folders it emptied. Levels deeper than kMaxMigrateDepth stay, as do entries that are
// neither files, folders nor links to one of those. Gives the number of entries moved; after
// a failure what moved stays moved.
Expected<std::uint64_t, std::string> migrate_dir_recursive(const std::filesystem::path& source,
                                                           const std::filesystem::path& target,
                                                           unsigned depth,
                                                           const FileMover& mover = {});

// The first destination that a library move from old_root to new_root would find taken, in
// moving order: an existing entry where a file or link would go, or a non-folder where a
// folder would be made. None when the whole move can go ahead.
std::optional<std::filesystem::path> first_taken_destination(const std::filesystem::path& old_root,
                                                             const std::filesystem::path& new_root);

// Moves the library's content: the migrated sub-folders, then the files and file links at
// the top of old_root except names beginning with ".lf_"; then removes old_root's built-in
// package folder. Checks every destination first and moves nothing when one is taken.
// Gives the number of entries moved.
Expected<std::uint64_t, std::string> migrate_library_content(const std::filesystem::path& old_root,
                                                             const std::filesystem::path& new_root,
                                                             const FileMover& mover = {});

}  // namespace lf
