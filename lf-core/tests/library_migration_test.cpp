/*
 * Checks the move of a library to a new folder, from a single copy up to the whole content. A file
 * is moved by the rename of a FileMover; when that reports a different device, the file is copied
 * and the original deleted. The tests reach this second path on one disk by putting in a rename
 * that fails with EXDEV. On either path links move as links, and a successful migration returns
 * how many files and links it moved.
 */
#include "library/library_migration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/bounded_child.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::exists_entry;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

TEST(FileMoverCopy, CopiesFilesAndLinksIntoNewEntriesOnly) {
  TempDir tmp("lf-migrate");
  write_file(tmp / "a.bin", "content");
  // 0750 is not what a new file usually gets, so finding it on the copy shows that the mode was
  // carried over.
  fs::permissions(tmp / "a.bin", fs::perms(0750));
  fs::create_symlink("a.bin", tmp / "link");
  fs::create_directories(tmp / "folder");
  write_file(tmp / "taken", "theirs");

  // system_copy returns a std::error_code, which converts to true on failure, so EXPECT_FALSE here
  // means that the copy succeeded.
  EXPECT_FALSE(FileMover::system_copy(tmp / "a.bin", tmp / "copy.bin"));
  EXPECT_EQ(read_file(tmp / "copy.bin"), "content");
  EXPECT_EQ(fs::status(tmp / "copy.bin").permissions(), fs::perms(0750));

  EXPECT_FALSE(FileMover::system_copy(tmp / "link", tmp / "link-copy"));
  // The link text is copied as it stands; a relative target is not rewritten.
  EXPECT_EQ(fs::read_symlink(tmp / "link-copy"), "a.bin");

  // Error codes compare by category as well as by value, so the result must be in the generic
  // category and not just carry the same number.
  EXPECT_EQ(FileMover::system_copy(tmp / "a.bin", tmp / "taken"),
            std::make_error_code(std::errc::file_exists));
  EXPECT_EQ(read_file(tmp / "taken"), "theirs");
  EXPECT_EQ(FileMover::system_copy(tmp / "link", tmp / "taken"),
            std::make_error_code(std::errc::file_exists));
  EXPECT_EQ(FileMover::system_copy(tmp / "folder", tmp / "folder-copy"),
            std::make_error_code(std::errc::is_a_directory));
  EXPECT_FALSE(exists_entry(tmp / "folder-copy"));
}

TEST(FileMoverCopy, RefusesFifosAndDevicesWithoutStalling) {
  TempDir tmp("lf-migrate");
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  for (const fs::path& source : {tmp / "pipe", fs::path("/dev/zero")}) {
    // Reading a FIFO without a writer, or all of /dev/zero, would not finish, so the copy runs in
    // a bounded child. Its answer comes back as text, hence the comparison of messages.
    const auto answer = lf::testing::run_in_bounded_child(
        [&] { return FileMover::system_copy(source, tmp / "copy").message(); });
    EXPECT_EQ(answer, std::make_error_code(std::errc::invalid_argument).message()) << source;
    EXPECT_FALSE(exists_entry(tmp / "copy")) << source;
  }
}

TEST(MigrateFile, ReportsEachFailureAndNeverReplaces) {
  TempDir tmp("lf-migrate");
  write_file(tmp / "file", "x");
  write_file(tmp / "src.txt", "source");
  write_file(tmp / "dst.txt", "theirs");
  const std::string missing = (tmp / "missing.txt").string();
  // The rows fail at different steps: a folder cannot be made below a regular file, the source is
  // absent, or the target name is taken. Only the start of the message is compared, as system text
  // may follow it.
  struct Case {
    fs::path source, target;
    std::string error;  // prefix
  } cases[] = {
      {tmp / "src.txt", tmp / "file/sub/dst.txt", "创建目标目录失败: "},
      {tmp / "missing.txt", tmp / "out/dst.txt", "迁移复制文件失败 (" + missing + "): "},
      {tmp / "src.txt", tmp / "dst.txt", "目标目录已存在同名文件: " + (tmp / "dst.txt").string()},
  };
  for (const Case& c : cases) {
    auto result = migrate_file(c.source, c.target);
    ASSERT_FALSE(result) << c.target;
    EXPECT_TRUE(result.error().starts_with(c.error)) << result.error();
  }
  // A failed move must not cost data: the source and the existing target keep their content, and
  // an absent source leaves no target file behind.
  EXPECT_EQ(read_file(tmp / "src.txt"), "source");
  EXPECT_EQ(read_file(tmp / "dst.txt"), "theirs");
  EXPECT_FALSE(exists_entry(tmp / "out/dst.txt"));
}

TEST(MigrateDirRecursive, MovesNothingFromANonFolderAndReportsAnUnmakeableTarget) {
  TempDir tmp("lf-migrate");
  write_file(tmp / "file", "x");
  auto made = migrate_dir_recursive(tmp / "file", tmp / "anywhere", 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, 0u);  // not a folder: nothing to move
  write_file(tmp / "dir/a", "a");
  // The target lies below a regular file, so its folder cannot be created and the call returns an
  // error in place of a count.
  auto blocked = migrate_dir_recursive(tmp / "dir", tmp / "file/sub", 0);
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("创建目录失败: ")) << blocked.error();
}

// Builds a mover whose rename touches nothing and reports EXDEV, as the system does between file
// systems. Its other operations keep their defaults, so copying and deleting are real. The counter
// is held by pointer and must outlive the mover; null means that calls are not counted.
FileMover cross_device_mover(int* renames = nullptr) {
  FileMover mover;
  mover.rename = [renames](const fs::path&, const fs::path&) {
    if (renames) ++*renames;
    return std::error_code(EXDEV, std::generic_category());
  };
  return mover;
}

TEST(MigrateLibraryContent, LinksMoveAsLinks) {
  TempDir tmp("lf-migrate");
  const fs::path old_root = tmp / "old";
  const fs::path new_root = tmp / "new";
  // The same tree is moved by rename and then by copy and delete, and both must end in the same
  // state.
  for (bool cross_device : {false, true}) {
    const fs::path outside = tmp / "outside";
    write_file(outside / "o.mp4", "outside");
    write_file(tmp / "shared-exports/e.txt", "shared");
    write_file(old_root / "media/a.mp4", "a");
    fs::create_directory_symlink(outside, old_root / "media/linked");
    fs::create_symlink("a.mp4", old_root / "media/alias.mp4");
    fs::create_symlink(outside / "o.mp4", old_root / "top.mp4");
    fs::create_symlink(tmp / "missing", old_root / "media/dangling");
    fs::create_directory_symlink(tmp / "shared-exports", old_root / "exports");
    const FileMover mover = cross_device ? cross_device_mover() : FileMover{};

    auto result = migrate_library_content(old_root, new_root, mover);

    ASSERT_TRUE(result) << result.error();
    // These are media/a.mp4, media/linked, media/alias.mp4 and top.mp4. The dangling link and the
    // linked exports folder stay behind and are not counted.
    EXPECT_EQ(*result, 4u) << cross_device;
    EXPECT_TRUE(fs::is_symlink(new_root / "media/linked"));
    EXPECT_EQ(fs::read_symlink(new_root / "media/linked"), outside);
    EXPECT_EQ(read_file(outside / "o.mp4"), "outside");  // never followed out of the library
    EXPECT_EQ(fs::read_symlink(new_root / "media/alias.mp4"), "a.mp4");
    // The relative link resolves again because its target moved along and lies beside it as
    // before.
    EXPECT_EQ(read_file(new_root / "media/alias.mp4"), "a");
    EXPECT_EQ(fs::read_symlink(new_root / "top.mp4"), outside / "o.mp4");
    EXPECT_FALSE(exists_entry(old_root / "media/linked"));
    EXPECT_FALSE(exists_entry(old_root / "top.mp4"));
    EXPECT_TRUE(fs::is_symlink(old_root / "media/dangling"));  // neither file nor folder: stays
    EXPECT_TRUE(fs::is_symlink(old_root / "exports"));         // a linked sub-folder stays linked
    EXPECT_EQ(read_file(tmp / "shared-exports/e.txt"), "shared");
    EXPECT_FALSE(exists_entry(new_root / "exports/e.txt"));
    // create_symlink fails on an existing entry, so the second round needs a clean start.
    // remove_all deletes links without following them, which leaves shared-exports in place.
    fs::remove_all(old_root);
    fs::remove_all(new_root);
    fs::remove_all(outside);
  }
}

TEST(MigrateLibraryContent, MovesThirteenLevelsDownToTheTwelfth) {
  TempDir tmp("lf-migrate");
  const fs::path old_root = tmp / "old";
  const fs::path new_root = tmp / "new";
  fs::path from = old_root / "media";
  fs::path to = new_root / "media";
  std::vector<std::pair<fs::path, fs::path>> levels;  // level 0 is media itself
  // Fourteen files, one level deeper than the move goes. Each holds its level number, so a file
  // that landed in the wrong folder would show.
  for (int level = 0; level <= 13; ++level) {
    if (level > 0) {
      from /= "l" + std::to_string(level);
      to /= "l" + std::to_string(level);
    }
    write_file(from / "f.txt", std::to_string(level));
    levels.emplace_back(from, to);
  }

  auto result = migrate_library_content(old_root, new_root);

  ASSERT_TRUE(result) << result.error();
  // Levels 0 to 12 make 13 files. Reaching the depth limit is not an error: the deeper file stays
  // where it was and the call still succeeds.
  EXPECT_EQ(*result, 13u);
  for (int level = 0; level <= 12; ++level) {
    EXPECT_EQ(read_file(levels[level].second / "f.txt"), std::to_string(level));
    EXPECT_FALSE(exists_entry(levels[level].first / "f.txt")) << level;
  }
  EXPECT_EQ(read_file(levels[13].first / "f.txt"), "13");
  EXPECT_FALSE(exists_entry(levels[13].second));
}

TEST(MigrateLibraryContent, ACrossDeviceMoveCopiesThenDeletes) {
  TempDir tmp("lf-migrate");
  const fs::path old_root = tmp / "old";
  const fs::path new_root = tmp / "new";
  write_file(old_root / "media/a.mp4", "video bytes");
  write_file(old_root / "media/sub/b.mp4", "more");
  write_file(old_root / "top.bin", "top");
  // Two different modes, so a copy that gave all files one fixed mode could not pass.
  fs::permissions(old_root / "media/a.mp4", fs::perms(0640));
  fs::permissions(old_root / "top.bin", fs::perms(0755));
  int renames = 0;
  const FileMover mover = cross_device_mover(&renames);

  auto result = migrate_library_content(old_root, new_root, mover);

  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 3u);  // files, not folders
  // One attempt per file: the media folder is walked, not renamed as a whole.
  EXPECT_EQ(renames, 3);
  EXPECT_EQ(read_file(new_root / "media/a.mp4"), "video bytes");
  EXPECT_EQ(read_file(new_root / "media/sub/b.mp4"), "more");
  EXPECT_EQ(fs::status(new_root / "media/a.mp4").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(new_root / "top.bin").permissions(), fs::perms(0755));
  EXPECT_FALSE(exists_entry(old_root / "media/a.mp4"));
  EXPECT_FALSE(exists_entry(old_root / "media/sub"));
  EXPECT_FALSE(exists_entry(old_root / "top.bin"));
}

}  // namespace
}  // namespace lf
