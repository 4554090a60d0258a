/*
 * Writes real files through write_private_file_atomic in a fresh temporary folder, then looks at
 * the content, the permission bits or link status, and the names left in the folder. A forgotten
 * temporary file would show up as an extra name. Taken together, the expectations require the new
 * file to be swapped in whole, not written into whatever already sits at the target.
 */
#include "account/private_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace lf {
namespace {

using testing::names_in;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// lstat does not follow a link, so the bits belong to the path itself. The mask 07777 drops the
// file type but keeps the set-id and sticky bits, so a stray one also breaks the comparison with
// 0600.
mode_t permission_bits(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

TEST(PrivateFile, NewAndReplacedFilesAreOwnerOnlyWhateverTheUmask) {
  // Under 0277 a creation mode of 0600 would shrink to 0400, so the mode passed at creation is not
  // enough to end at 0600.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const ScopedUmask umask(mask);
    const TempDir dir;
    // Neither a nor b exists yet, so the call has to create the missing parents.
    const auto fresh = dir / "a" / "b" / "fresh.json";
    ASSERT_TRUE(write_private_file_atomic(fresh, "new"));
    EXPECT_EQ(read_file(fresh), "new");
    EXPECT_EQ(permission_bits(fresh), 0600);

    const auto open = dir / "open.json";
    write_file(open, "old");
    ::chmod(open.c_str(), 0644);
    ASSERT_TRUE(write_private_file_atomic(open, "replaced"));
    EXPECT_EQ(read_file(open), "replaced");
    EXPECT_EQ(permission_bits(open), 0600);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"a", "open.json"}));
  }
}

TEST(PrivateFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  const TempDir dir;
  const auto elsewhere = dir / "elsewhere.txt";
  write_file(elsewhere, "untouched");
  const auto target = dir / "account.json";
  std::filesystem::create_symlink(elsewhere, target);

  ASSERT_TRUE(write_private_file_atomic(target, "mine"));
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_EQ(read_file(target), "mine");
  EXPECT_EQ(read_file(elsewhere), "untouched");
}

TEST(PrivateFile, AFailedReplaceLeavesTheTargetAndNoTemporaryFile) {
  const TempDir dir;
  const auto target = dir / "taken";
  write_file(target / "inside", "x");  // a non-empty folder cannot be renamed over

  const auto written = write_private_file_atomic(target, "bytes");
  ASSERT_FALSE(written);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(read_file(target / "inside"), "x");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"taken"}));
}

}  // namespace
}  // namespace lf
