/*
 * Exercises the file helpers on real files in a temporary folder: plain and atomic writes, bounded
 * reads, opening, copying, renaming with retries and temp file naming. Most tests are tables whose
 * rows name a path and either the expected result or the expected system error. Fifos, devices and
 * kernel files appear because they can block, never end or misstate their size. Calls that might
 * hang therefore run on another thread with a time limit or in a bounded child process. Several
 * tests finish by listing the folder, which shows whether a failed or finished call left a temp
 * file behind.
 */
#include "util/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/bounded_child.h"
#include "support/temp_dir.h"
#include "util/unique_fd.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using lf::testing::names_in;
using lf::testing::read_file;
using lf::testing::run_in_bounded_child;
using lf::testing::TempDir;
using lf::testing::write_file;

// The length is given because the text holds a NUL. Built from the literal alone, the view would
// stop after "bytes", with 5 bytes in place of 7, and a write that cut at the NUL would go
// unnoticed.
constexpr std::string_view kBytes("bytes\0!", 7);

// The mask can only be read by setting it, so it is cleared and put back. It belongs to the whole
// process: a file created by another thread between the two calls would get unmasked permissions.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// lstat looks at a link itself, so callers pass the path where the bytes land. The mask 07777
// removes the file type bits and keeps the permission and special bits.
mode_t permissions_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(WritePlainFile, CreatesTruncatesAndKeepsTheCallersMode) {
  TempDir tmp;
  // Fourteen bytes, longer than the seven of kBytes, so a write that does not truncate leaves a
  // visible tail.
  write_file(tmp / "old", "old and longer");
  ::chmod((tmp / "old").c_str(), 0640);
  write_file(tmp / "target", "before");
  fs::create_symlink(tmp / "target", tmp / "link");
  const mode_t mask = current_umask();
  struct Case {
    const char* name;
    fs::path path;
    WriteOptions options;
    fs::path written;  // where the bytes land
    mode_t mode;
  };
  // The requested mode applies only to a file the call creates, reduced by the umask: with 022,
  // 0666 becomes 0644. The existing file keeps 0640 although 0600 is asked for. The mode of the
  // link's target is read while this table is built, before any write.
  const Case cases[] = {
      {"new, default mode", tmp / "new", {}, tmp / "new", 0666 & ~mask},
      {"new, own mode", tmp / "private", {.mode = 0600}, tmp / "private", 0600 & ~mask},
      {"new, synced", tmp / "synced", {.sync = Sync::ToDisk}, tmp / "synced", 0666 & ~mask},
      {"existing keeps its mode", tmp / "old", {.mode = 0600}, tmp / "old", 0640},
      {"a link is followed", tmp / "link", {}, tmp / "target", permissions_of(tmp / "target")},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_plain_file(c.path, kBytes, c.options)) << c.name;
    EXPECT_EQ(read_file(c.written), kBytes) << c.name;
    EXPECT_EQ(permissions_of(c.written), c.mode) << c.name;
  }
  // The write must go through the link, not put a regular file in its place.
  EXPECT_TRUE(fs::is_symlink(tmp / "link"));
}

TEST(WritePlainFile, FailuresAreTheSystemsErrors) {
  TempDir tmp;
  fs::create_directory(tmp / "dir");
  write_file(tmp / "file", "x");
  struct Case {
    fs::path path;
    std::errc error;
  };
  // The third row uses a regular file as a folder, which the system reports differently from a
  // missing folder. The empty path fails like a missing file.
  const Case cases[] = {
      {tmp / "dir", std::errc::is_a_directory},
      {tmp / "missing/x", std::errc::no_such_file_or_directory},
      {tmp / "file/x", std::errc::not_a_directory},
      {"", std::errc::no_such_file_or_directory},
  };
  for (const Case& c : cases) {
    const auto written = write_plain_file(c.path, "x");
    ASSERT_FALSE(written) << c.path;
    EXPECT_EQ(written.error(), c.error) << c.path;
  }
}

TEST(ReplaceFileAtomic, AnUnsyncedReplaceStillLeavesOnlyTheTarget) {
  TempDir tmp;
  write_file(tmp / "copy", "first");
  ASSERT_TRUE(replace_file_atomic(tmp / "copy", "second", Sync::Skip));
  EXPECT_EQ(read_file(tmp / "copy"), "second");
  EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"copy"});
  // The parent folder is not created here, unlike in write_atomic, which makes the missing levels
  // itself.
  EXPECT_EQ(replace_file_atomic(tmp / "none/copy", "x", Sync::Skip).error(),
            std::errc::no_such_file_or_directory);
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheBound) {
  TempDir tmp;
  write_file(tmp / "abc", "abc");
  write_file(tmp / "empty", "");
  fs::create_directory(tmp / "dir");
  // Nobody writes to this fifo, so an ordinary open for reading would wait forever. That is why
  // the calls below have a time limit.
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  fs::create_symlink(tmp / "abc", tmp / "link");
  fs::create_symlink(tmp / "dir", tmp / "dir-link");
  fs::create_symlink(tmp / "gone", tmp / "dangling");
  using Kind = FileReadError::Kind;
  // The bound is inclusive: "abc" is read with a bound of 3 and refused with 2, and an empty file
  // passes with 0. The kind tells the step that failed: a refused link is an Open failure even
  // when it leads to a folder, while folders, fifos and devices are NotRegular. Rows that succeed
  // leave kind and error at their defaults, which are not looked at.
  struct Case {
    const char* name;
    fs::path path;
    std::uint64_t max_bytes;
    Links links;
    std::optional<std::string> bytes;  // else the failure below
    Kind kind = Kind::Open;
    std::errc error = {};
  };
  const Case cases[] = {
      {"regular", tmp / "abc", 10, Links::Follow, "abc"},
      {"empty", tmp / "empty", 0, Links::Refuse, ""},
      {"exactly the bound", tmp / "abc", 3, Links::Refuse, "abc"},
      {"too large", tmp / "abc", 2, Links::Follow, {}, Kind::TooLarge, std::errc::file_too_large},
      {"missing",
       tmp / "none",
       10,
       Links::Follow,
       {},
       Kind::Open,
       std::errc::no_such_file_or_directory},
      {"folder", tmp / "dir", 10, Links::Follow, {}, Kind::NotRegular, std::errc::is_a_directory},
      {"fifo", tmp / "fifo", 10, Links::Follow, {}, Kind::NotRegular, std::errc::invalid_argument},
      {"device", "/dev/zero", 10, Links::Follow, {}, Kind::NotRegular, std::errc::invalid_argument},
      {"link followed", tmp / "link", 10, Links::Follow, "abc"},
      {"link refused",
       tmp / "link",
       10,
       Links::Refuse,
       {},
       Kind::Open,
       std::errc::too_many_symbolic_link_levels},
      {"link to a folder refused",
       tmp / "dir-link",
       10,
       Links::Refuse,
       {},
       Kind::Open,
       std::errc::too_many_symbolic_link_levels},
      {"dangling link",
       tmp / "dangling",
       10,
       Links::Follow,
       {},
       Kind::Open,
       std::errc::no_such_file_or_directory},
      // Kernel files give their size as 0; the bound still holds while reading.
      {"growing past its size",
       "/proc/self/status",
       16,
       Links::Follow,
       {},
       Kind::TooLarge,
       std::errc::file_too_large},
  };
  for (const Case& c : cases) {
    // A future from std::async waits for its thread when it is destroyed, so a read that stays
    // blocked would hang the test even after FAIL returns.
    auto reading = std::async(std::launch::async,
                              [&] { return read_regular_file(c.path, c.max_bytes, c.links); });
    if (reading.wait_for(5s) != std::future_status::ready) {
      // Give the stuck open its writer so the test can end.
      const UniqueFd writer(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      FAIL() << c.name << ": the read blocked";
    }
    const auto result = reading.get();
    if (c.bytes) {
      ASSERT_TRUE(result) << c.name << ": " << result.error().code.message();
      EXPECT_EQ(*result, *c.bytes) << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error().kind, c.kind) << c.name;
      EXPECT_EQ(result.error().code, c.error) << c.name;
    }
  }
}

TEST(ReadRegularFile, KernelFilesReadWhole) {
  // The bound of 1 MiB is far above the size of this file. As its reported size is 0, the read has
  // to go on to the end of the data rather than stop at that size.
  const auto status = read_regular_file("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status) << status.error().code.message();
  EXPECT_TRUE(status->starts_with("Name:")) << *status;
  EXPECT_TRUE(status->ends_with("\n"));
}

TEST(RenameWithRetry, RetriesOnlyPermissionRefusals) {
  struct Case {
    const char* name;
    std::vector<std::errc> failures;  // one per attempt, then success
    int attempts;
    bool ok;
  };
  using E = std::errc;
  // Eight attempts are the limit. Seven refusals leave the eighth attempt to succeed; the "eight
  // times" row lists nine, so a ninth attempt would show up in the count. Both permission errors
  // are retried, while another error ends the loop at once, even after a refusal.
  const Case cases[] = {
      {"first try", {}, 1, true},
      {"denied three times",
       {E::permission_denied, E::operation_not_permitted, E::permission_denied},
       4,
       true},
      {"denied seven times", std::vector<E>(7, E::permission_denied), 8, true},
      {"denied eight times", std::vector<E>(9, E::permission_denied), 8, false},
      {"other error", {E::no_such_file_or_directory}, 1, false},
      {"denied, then other", {E::permission_denied, E::cross_device_link}, 2, false},
  };
  for (const Case& c : cases) {
    int attempts = 0;
    // The rename itself is passed in, so "a" and "b" are not touched on disk. Attempt n takes
    // failure n from the list, and once the list is used up an empty error code means success.
    auto renamed = rename_with_retry("a", "b", [&](const fs::path&, const fs::path&) {
      const int n = attempts++;
      return n < static_cast<int>(c.failures.size()) ? std::make_error_code(c.failures[n])
                                                     : std::error_code{};
    });
    EXPECT_EQ(attempts, c.attempts) << c.name;
    EXPECT_EQ(bool(renamed), c.ok) << c.name;
  }
}

TEST(WriteAtomic, WritesReplacesAndCleansUp) {
  TempDir tmp;
  const fs::path target = tmp / "a/b/thumb.png";
  // The folders a and b do not exist yet and are created by the call. The length 9 keeps the NUL
  // in the data.
  ASSERT_TRUE(write_atomic(target, std::string("\x89PNG\0data", 9)));
  EXPECT_EQ(read_file(target), std::string("\x89PNG\0data", 9));
  ASSERT_TRUE(write_atomic(target, "second"));
  EXPECT_EQ(read_file(target), "second");
  EXPECT_EQ(names_in(tmp / "a/b"), std::set<std::string>{"thumb.png"});

  // A folder in the target's place makes the replacement fail. The listing afterwards shows that
  // the temp file written beside it was removed.
  fs::create_directories(tmp / "dir/inside");
  auto failed = write_atomic(tmp / "dir", "x");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), std::errc::is_a_directory);
  EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"a", "dir"}));

  write_file(tmp / "file", "x");
  // Here the failure comes earlier: "file" is a regular file, so the parent folder cannot be made.
  EXPECT_EQ(write_atomic(tmp / "file/sub/x", "x").error(), std::errc::not_a_directory);
}

TEST(TempPathFor, AppendsPidAndAProcessWideSequence) {
  const std::regex form(R"(/data/config\.json\.(\d+)\.(\d+)\.tmp)");
  std::smatch first, second;
  // The two calls must stay next to each other. They name different targets but draw on one
  // counter, so if the first gets 4 the second gets 5, and another call in between would shift the
  // number.
  const std::string a = temp_path_for("/data/config.json").string();
  const std::string b = temp_path_for("/data/config.json.lastgood").string();
  ASSERT_TRUE(std::regex_match(a, first, form)) << a;
  EXPECT_EQ(first[1].str(), std::to_string(::getpid()));
  const std::string expected_b = "/data/config.json.lastgood." + std::to_string(::getpid()) + "." +
                                 std::to_string(std::stoull(first[2].str()) + 1) + ".tmp";
  EXPECT_EQ(b, expected_b);
}

TEST(ReadTextWithRetry, ErrorsAreValues) {
  TempDir tmp;
  // The byte 0xe9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that never
  // follows, so the text is refused rather than repaired.
  write_file(tmp / "latin1", "caf\xe9");
  write_file(tmp / "ok", "café");
  fs::create_directory(tmp / "dir");
  EXPECT_EQ(*read_text_with_retry(tmp / "ok"), "café");
  EXPECT_EQ(read_text_with_retry(tmp / "latin1").error(), std::errc::illegal_byte_sequence);
  EXPECT_EQ(read_text_with_retry(tmp / "missing").error(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(read_text_with_retry(tmp / "dir").error(), std::errc::is_a_directory);
}

TEST(ReadTextWithRetry, SpecialFilesAndFilesPastTheBoundAreRefusedAtOnce) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", tmp / "zero");
  write_file(tmp / "huge", "");
  // One byte over the limit, set by size alone, so the file takes almost no disk space.
  fs::resize_file(tmp / "huge", kMaxTextFileBytes + 1);  // sparse
  struct Case {
    fs::path path;
    std::errc error;
  };
  const Case cases[] = {
      {tmp / "fifo", std::errc::invalid_argument},
      {tmp / "zero", std::errc::invalid_argument},
      {"/dev/zero", std::errc::invalid_argument},
      {tmp / "huge", std::errc::file_too_large},
  };
  for (const Case& c : cases) {
    // Both readers go through the same rows. The braced list needs one common type, so the two
    // functions have to keep the same signature.
    for (const auto& read : {read_text_with_retry, read_text_once}) {
      // A faulty reader could wait on the fifo or read /dev/zero without end, and the child
      // process bounds that. Its result comes back as text, which is why the error is compared by
      // message and a success is turned into a sentence.
      const auto seen = run_in_bounded_child([&] {
        const auto text = read(c.path);
        return text ? "read " + std::to_string(text->size()) + " bytes" : text.error().message();
      });
      EXPECT_EQ(seen, std::make_error_code(c.error).message()) << c.path;
    }
  }
}

TEST(OpenRegularFile, GivesABlockingDescriptorAndTheSizeOfRegularFilesOnly) {
  TempDir tmp;
  write_file(tmp / "abc", "abc");
  fs::create_directory(tmp / "dir");
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  fs::create_symlink(tmp / "abc", tmp / "link");
  using Kind = FileReadError::Kind;
  // Follows the table of ReadRegularFile, but a success gives a size. For a link that is the 3
  // bytes of its target, not the length of the link.
  struct Case {
    const char* name;
    fs::path path;
    Links links;
    std::optional<std::uint64_t> size;  // else the failure below
    Kind kind = Kind::Open;
    std::errc error = {};
  };
  const Case cases[] = {
      {"regular", tmp / "abc", Links::Refuse, 3},
      {"link followed", tmp / "link", Links::Follow, 3},
      {"link refused",
       tmp / "link",
       Links::Refuse,
       {},
       Kind::Open,
       std::errc::too_many_symbolic_link_levels},
      {"folder", tmp / "dir", Links::Follow, {}, Kind::NotRegular, std::errc::is_a_directory},
      {"fifo", tmp / "fifo", Links::Follow, {}, Kind::NotRegular, std::errc::invalid_argument},
      {"device", "/dev/null", Links::Follow, {}, Kind::NotRegular, std::errc::invalid_argument},
      // Its C string names the regular file "abc".
      {"NUL in the path",
       fs::path((tmp / "abc").native() + std::string("\0x", 2)),
       Links::Follow,
       {},
       Kind::Open,
       std::errc::no_such_file_or_directory},
  };
  for (const Case& c : cases) {
    auto opening =
        std::async(std::launch::async, [&] { return open_regular_file(c.path, c.links); });
    if (opening.wait_for(5s) != std::future_status::ready) {
      const UniqueFd writer(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      FAIL() << c.name << ": the open blocked";
    }
    const auto opened = opening.get();
    if (c.size) {
      ASSERT_TRUE(opened) << c.name << ": " << opened.error().code.message();
      EXPECT_EQ(opened->size, *c.size) << c.name;
      // The flag has to be clear on the returned descriptor, even if the open used it to get past
      // a fifo, because callers expect reads that wait for data.
      EXPECT_EQ(::fcntl(opened->fd.get(), F_GETFL) & O_NONBLOCK, 0) << c.name;
    } else {
      ASSERT_FALSE(opened) << c.name;
      EXPECT_EQ(opened.error().kind, c.kind) << c.name;
      EXPECT_EQ(opened.error().code, c.error) << c.name;
    }
  }
}

TEST(CopyRegularFile, CopiesBytesAndModeIntoANewFileAndRefusesSpecialFiles) {
  TempDir tmp;
  write_file(tmp / "clip", std::string(kBytes));
  ::chmod((tmp / "clip").c_str(), 0640);
  write_file(tmp / "taken", "mine");
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  fs::create_directory(tmp / "dir");
  ASSERT_TRUE(copy_regular_file(tmp / "clip", tmp / "copy"));
  EXPECT_EQ(read_file(tmp / "copy"), kBytes);
  // The source's mode is expected in full, with no umask taken off as in the WritePlainFile table.
  EXPECT_EQ(permissions_of(tmp / "copy"), 0640u);

  struct Case {
    fs::path from;
    fs::path to;
    std::errc error;
  };
  // The last row has a good source but an existing destination: the copy only creates new files
  // and refuses to overwrite.
  const Case cases[] = {
      {tmp / "fifo", tmp / "from-fifo", std::errc::invalid_argument},
      {"/dev/zero", tmp / "from-zero", std::errc::invalid_argument},
      {tmp / "dir", tmp / "from-dir", std::errc::is_a_directory},
      {tmp / "none", tmp / "from-none", std::errc::no_such_file_or_directory},
      {tmp / "clip", tmp / "taken", std::errc::file_exists},
  };
  for (const Case& c : cases) {
    const auto seen = run_in_bounded_child([&] {
      const auto copied = copy_regular_file(c.from, c.to);
      return copied ? std::string("copied") : copied.error().message();
    });
    EXPECT_EQ(seen, std::make_error_code(c.error).message()) << c.from;
  }
  // The child works in the same folder, so a destination created before its copy was refused would
  // be listed here. No "from-" name may appear, and "taken" keeps its content.
  EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"clip", "copy", "taken", "fifo", "dir"}));
  EXPECT_EQ(read_file(tmp / "taken"), "mine");
}

}  // namespace
}  // namespace lf
