/*
 * Checks how a wallpaper library is searched for missing and duplicate files. Most tests write
 * small or sparse files into a temporary folder, describe them as library items and compare the
 * report of check_library_health_blocking with expected ids and byte counts; the last ones call
 * fingerprint_file directly. Two files count as equal when their sizes and a hash of sampled bytes
 * agree, so many expectations turn on whether a change falls inside a sample. Library order
 * matters too, because it settles ties and the order of the results.
 */
#include "library/library_health.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/bounded_child.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::TempDir;
using lf::testing::write_file;

constexpr std::size_t kKiB = 1024;

// The builtin, favorite and lastUsedAt fields keep their defaults and addedAt is the same for all,
// so duplicates built this way tie on every ranking rule and the one later in the library is kept.
// The title is derived from the id so that a missing entry can be compared in full.
WallpaperItem item(std::string id, const fs::path& path,
                   WallpaperKind kind = WallpaperKind::Video) {
  WallpaperItem result;
  result.id = id;
  result.title = "Title " + id;
  result.path = path.string();
  result.kind = kind;
  result.addedAt = "2026-01-01T00:00:00Z";
  return result;
}

// Bytes that differ from position to position, so a change anywhere shows.
std::string pattern(std::size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    // The byte comes from the top of the state because the low bits of such a generator repeat
    // quickly: the lowest eight have a period of at most 256, which would make distant samples
    // equal.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// XOR with a non-zero value is certain to change the byte and leaves the size alone, so only the
// content can tell the two files apart. The index must be below bytes.size(), as operator[] does
// not check it.
std::string with_byte_flipped(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
  return bytes;
}

TEST(LibraryHealth, ChecksOnlyTheUsersOwnVideosAndImages) {
  TempDir dir;
  write_file(dir / "a.mp4", "same");
  write_file(dir / "b.mp4", "same");
  struct Case {
    const char* name;
    std::vector<WallpaperItem> library;
  };
  // Both files hold the same text and the items are a video and an image, so only the builtin flag
  // keeps them out of the duplicates.
  WallpaperItem builtin_video = item("builtin", dir / "a.mp4");
  builtin_video.builtin = true;
  WallpaperItem builtin_image = item("builtin-img", dir / "b.mp4", WallpaperKind::Image);
  builtin_image.builtin = true;
  const std::vector<Case> cases = {
      {"empty library", {}},
      {"built-in items", {builtin_video, builtin_image}},
      {"shader, scene and web items whose paths are gone",
       {item("s", dir / "gone", WallpaperKind::Shader), item("c", "", WallpaperKind::Scene),
        item("w", "https://example.com/page", WallpaperKind::Web)}},
      {"web items naming identical files",
       {item("w1", dir / "a.mp4", WallpaperKind::Web),
        item("w2", dir / "b.mp4", WallpaperKind::Web)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with a default report also covers the checked count: these items are left out
    // entirely, not examined and found to be in order.
    EXPECT_EQ(check_library_health_blocking(c.library), LibraryHealthReport{});
  }
}

TEST(LibraryHealth, ListsItemsWhoseFileIsNotARegularFile) {
  TempDir dir;
  write_file(dir / "present.mp4", "video");
  write_file(dir / "deleted.mp4", "video");
  fs::remove(dir / "deleted.mp4");
  fs::create_directories(dir / "folder.mp4");
  fs::create_symlink(dir / "present.mp4", dir / "link.mp4");
  fs::create_symlink(dir / "nowhere.mp4", dir / "dangling.mp4");
  write_file(dir / "file", "x");

  // Several ways in which a path fails to lead to a regular file, plus two that succeed. Links are
  // followed, so link counts as present while dangling does not.
  const std::vector<WallpaperItem> library = {
      item("present", dir / "present.mp4"),
      item("deleted", dir / "deleted.mp4"),
      item("folder", dir / "folder.mp4", WallpaperKind::Image),
      item("link", dir / "link.mp4"),
      item("dangling", dir / "dangling.mp4"),
      item("under-file", dir / "file" / "clip.mp4"),
      item("empty", ""),
      item("web", dir / "deleted.mp4", WallpaperKind::Web),
  };
  const LibraryHealthReport report = check_library_health_blocking(library);

  // Eight items less the web one, which is not checked although its path is gone.
  EXPECT_EQ(report.checked, 7u);
  const std::vector<MissingWallpaper> expected = {
      {"deleted", "Title deleted", (dir / "deleted.mp4").string()},
      {"folder", "Title folder", (dir / "folder.mp4").string()},
      {"dangling", "Title dangling", (dir / "dangling.mp4").string()},
      {"under-file", "Title under-file", (dir / "file" / "clip.mp4").string()},
      {"empty", "Title empty", ""},
  };
  EXPECT_EQ(report.missing, expected);
  // The link and its target are one file under two paths.
  ASSERT_EQ(report.duplicates.size(), 1u);
  // The two items tie on every ranking rule, so the later one, link, is kept and comes first.
  EXPECT_EQ(report.duplicates[0].ids, (std::vector<std::string>{"link", "present"}));
  // Paths are counted, not the files behind them: two paths to 5 bytes give 5 * (2 - 1).
  EXPECT_EQ(report.duplicateBytes, 5u);
}

TEST(LibraryHealth, ReportsAMissingPathThatIsNotUtf8Lossily) {
  TempDir dir;
  // The byte 0xff cannot occur in valid UTF-8, yet a POSIX path may hold it. The file is not
  // created, so the item is reported as missing.
  const std::string path = dir.path().string() + "/clip\xff.mp4";
  WallpaperItem odd = item("odd", "");
  odd.path = path;
  const LibraryHealthReport report = check_library_health_blocking({odd});
  ASSERT_EQ(report.missing.size(), 1u);
  // The bad byte becomes U+FFFD, which is EF BF BD in UTF-8; the rest of the path is unchanged.
  EXPECT_EQ(report.missing[0].path, dir.path().string() + "/clip\xEF\xBF\xBD.mp4");
}

TEST(LibraryHealth, GroupsFilesByTheirSizeAndSampledContent) {
  // 500 KiB is below the 768 KiB limit, so only the first 256 KiB are sampled. 2048 KiB is above
  // it, so three ranges are: 0 to 256, 896 to 1152 and 1792 to 2048 KiB. The flips below are
  // placed by these ranges: the middle byte, at 1024 KiB, lies in the second, whereas 512 KiB lies
  // in none.
  const std::string small = pattern(500 * kKiB);
  const std::string large = pattern(2048 * kKiB);
  const std::uint64_t large_size = large.size();
  struct Case {
    const char* name;
    std::vector<std::string> contents;  // one file each, in library order
    // The kept id comes first, then the others in library order. A file without a twin appears in
    // no group.
    std::vector<std::vector<std::string>> groups;
    // Size times the number of extra copies, summed over the groups: 9 + 9 = 18 in the last case.
    std::uint64_t bytes;
  };
  const std::vector<Case> cases = {
      {"two copies", {small, small}, {{"i1", "i0"}}, small.size()},
      {"three copies", {small, small, small}, {{"i2", "i0", "i1"}}, 2 * small.size()},
      {"equal size, first bytes differ", {small, with_byte_flipped(small, 0)}, {}, 0},
      {"equal size, differ at the end of the first sample",
       {small, with_byte_flipped(small, 256 * kKiB - 1)},
       {},
       0},
      {"up to 768 KiB only the first 256 KiB count",
       {small, with_byte_flipped(small, 256 * kKiB)},
       {{"i1", "i0"}},
       small.size()},
      {"exactly 768 KiB is still sampled once",
       {pattern(768 * kKiB), with_byte_flipped(pattern(768 * kKiB), 700 * kKiB)},
       {{"i1", "i0"}},
       768 * kKiB},
      {"same first bytes, different sizes", {small, small.substr(0, 400 * kKiB)}, {}, 0},
      {"large, differ in the middle sample",
       {large, with_byte_flipped(large, large_size / 2)},
       {},
       0},
      {"large, differ in the last byte", {large, with_byte_flipped(large, large_size - 1)}, {}, 0},
      {"large, differ between the samples",
       {large, with_byte_flipped(large, 512 * kKiB)},
       {{"i1", "i0"}},
       large_size},
      {"empty files", {"", ""}, {{"i1", "i0"}}, 0},
      {"groups in first-seen order",
       {"b-content", "a-content", "b-content", "a-content", "unique!!!"},
       {{"i2", "i0"}, {"i3", "i1"}},
       18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<WallpaperItem> library;
    for (std::size_t i = 0; i < c.contents.size(); ++i) {
      const fs::path path = dir / ("file" + std::to_string(i) + ".bin");
      write_file(path, c.contents[i]);
      // The kinds alternate, so a video and an image with equal content must still fall into one
      // group.
      library.push_back(item("i" + std::to_string(i), path,
                             i % 2 == 0 ? WallpaperKind::Video : WallpaperKind::Image));
    }
    const LibraryHealthReport report = check_library_health_blocking(library);
    EXPECT_EQ(report.checked, c.contents.size());
    EXPECT_TRUE(report.missing.empty());
    std::vector<std::vector<std::string>> groups;
    for (const DuplicateGroup& group : report.duplicates) {
      groups.push_back(group.ids);
      EXPECT_EQ(group.keepId, group.ids.front());
    }
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(report.duplicateBytes, c.bytes);
  }
}

TEST(LibraryHealth, CountsEachDistinctPathOnceInTheBytes) {
  TempDir dir;
  write_file(dir / "a.mp4", "0123456789");
  write_file(dir / "b.mp4", "0123456789");
  const std::vector<WallpaperItem> same_path = {item("x", dir / "a.mp4"), item("y", dir / "a.mp4")};
  const LibraryHealthReport alone = check_library_health_blocking(same_path);
  ASSERT_EQ(alone.duplicates.size(), 1u);
  EXPECT_EQ(alone.duplicates[0].size, 10u);
  // Both items name one path, so there is no second file whose removal would free space, though
  // the items still form a group.
  EXPECT_EQ(alone.duplicateBytes, 0u);

  const std::vector<WallpaperItem> mixed = {item("x", dir / "a.mp4"), item("y", dir / "a.mp4"),
                                            item("z", dir / "b.mp4")};
  // Three items but two distinct paths: 10 * (2 - 1) = 10.
  EXPECT_EQ(check_library_health_blocking(mixed).duplicateBytes, 10u);
}

TEST(LibraryHealth, KeepsTheFavouriteThenTheUsedThenTheEarliestImport) {
  struct Member {
    bool favorite;
    std::optional<std::string> lastUsedAt;
    std::string addedAt;
  };
  struct Case {
    const char* name;
    std::vector<Member> members;  // ids m0, m1, ... in library order
    std::vector<std::string> ids;
  };
  const std::string t1 = "2026-03-01T10:00:00Z";
  const std::string t2 = "2026-03-02T10:00:00Z";
  // The rules apply in turn: favourite, used at all, later use, earlier import, and last the later
  // position in the library. In the first four cases the import date points to the other item, so
  // a wrong order would show. Times are compared as text: "2026-03-10" beats "2026-03-02" at the
  // first differing character.
  const std::vector<Case> cases = {
      {"favourite beats a later use and an earlier import",
       {{false, t2, "2026-01-01"}, {true, std::nullopt, "2026-02-01"}},
       {"m1", "m0"}},
      {"ever used beats never used",
       {{false, std::nullopt, "2026-01-01"}, {false, t1, "2026-02-01"}},
       {"m1", "m0"}},
      {"the later use wins", {{false, t2, "2026-02-01"}, {false, t1, "2026-01-01"}}, {"m0", "m1"}},
      {"uses compared as texts",
       {{false, "2026-03-02", "2026-01-01"}, {false, "2026-03-10", "x"}},
       {"m1", "m0"}},
      {"the earliest import wins",
       {{false, std::nullopt, "2026-02-01"},
        {false, std::nullopt, "2026-01-01"},
        {false, std::nullopt, "2026-03-01"}},
       {"m1", "m0", "m2"}},
      {"identical candidates keep the later one",
       {{false, std::nullopt, "2026-01-01"},
        {false, std::nullopt, "2026-01-01"},
        {false, std::nullopt, "2026-01-01"}},
       {"m2", "m0", "m1"}},
      {"the later of two equal favourites",
       {{true, t1, "2026-01-01"}, {false, t2, "2026-01-01"}, {true, t1, "2026-01-01"}},
       {"m2", "m0", "m1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<WallpaperItem> library;
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      const fs::path path = dir / ("copy" + std::to_string(i) + ".mp4");
      // Equal content puts the members in one group, which leaves the choice to the fields set
      // below.
      write_file(path, "the same video");
      WallpaperItem member = item("m" + std::to_string(i), path);
      member.favorite = c.members[i].favorite;
      member.lastUsedAt = c.members[i].lastUsedAt;
      member.addedAt = c.members[i].addedAt;
      library.push_back(member);
    }
    const LibraryHealthReport report = check_library_health_blocking(library);
    ASSERT_EQ(report.duplicates.size(), 1u);
    EXPECT_EQ(report.duplicates[0].keepId, c.ids.front());
    // Only the kept id moves to the front: m0, m1, m2 with m1 kept gives m1, m0, m2.
    EXPECT_EQ(report.duplicates[0].ids, c.ids);
  }
}

TEST(LibraryHealth, DoesNotRepeatTheKeptIdWhenTwoItemsShareIt) {
  TempDir dir;
  write_file(dir / "a.mp4", "clip");
  write_file(dir / "b.mp4", "clip");
  write_file(dir / "c.mp4", "clip");
  WallpaperItem favourite = item("dup", dir / "b.mp4");
  favourite.favorite = true;
  const LibraryHealthReport report = check_library_health_blocking(
      {item("dup", dir / "a.mp4"), favourite, item("other", dir / "c.mp4")});
  ASSERT_EQ(report.duplicates.size(), 1u);
  // The first item shares its id with the kept favourite, so listing it again would name the kept
  // item as a copy to remove.
  EXPECT_EQ(report.duplicates[0].ids, (std::vector<std::string>{"dup", "other"}));
  // All three files still count, 4 * (3 - 1) = 8, so the bytes cannot be worked out from the
  // length of ids.
  EXPECT_EQ(report.duplicateBytes, 8u);
}

// Sparse files: the size is large but nothing is stored. False when the file system refuses.
bool make_sparse(const fs::path& path, std::uint64_t size) {
  // resize_file needs an existing file, so an empty one is written first.
  write_file(path, "");
  std::error_code error;
  fs::resize_file(path, size, error);
  return !error;
}

TEST(LibraryHealth, HandlesSizesBeyondThirtyTwoBits) {
  TempDir dir;
  // 5 GiB is 5368709120 bytes, above 2^32; cut to 32 bits it would read as 1 GiB.
  const std::uint64_t size = 5ULL << 30;
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
    ASSERT_TRUE(make_sparse(dir / name, size));
  const LibraryHealthReport report = check_library_health_blocking(
      {item("a", dir / "a.mp4"), item("b", dir / "b.mp4"), item("c", dir / "c.mp4")});
  ASSERT_EQ(report.duplicates.size(), 1u);
  EXPECT_EQ(report.duplicates[0].size, size);
  EXPECT_EQ(report.duplicateBytes, 2 * size);
}

TEST(LibraryHealth, DuplicateBytesStopAtTheLargestCountInsteadOfWrapping) {
  TempDir dir;
  const std::uint64_t quarter = 1ULL << 62;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* name;
    std::vector<std::uint64_t> sizes;  // one file each
  };
  // Five files of 2^62 bytes make four extra copies, and 4 * 2^62 = 2^64 would wrap to 0. In the
  // second case the products fit, 2^63 and 2^63 + 2, but their sum would wrap to 2. Both the
  // multiplication and the addition must therefore stop at the maximum.
  const std::vector<Case> cases = {
      {"one group whose copies exceed the count", {quarter, quarter, quarter, quarter, quarter}},
      {"two groups whose sum exceeds the count",
       {quarter, quarter, quarter, quarter + 1, quarter + 1, quarter + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WallpaperItem> library;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      // Both cases share one folder, so the case name goes into the file name to keep their files
      // apart.
      const fs::path path = dir / (std::string(c.name) + std::to_string(i));
      if (!make_sparse(path, c.sizes[i]))
        GTEST_SKIP() << "the temporary folder's file system holds no files this large";
      library.push_back(item("i" + std::to_string(i), path));
    }
    EXPECT_EQ(check_library_health_blocking(library).duplicateBytes, most);
  }
}

// The hash computed the slow way: every byte of the sampled ranges, one at a time.
std::uint64_t reference_hash(const std::string& bytes) {
  // 64-bit FNV-1a: the byte is XORed in first and the product then wraps modulo 2^64. Swapping the
  // two steps would give a different hash.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto add = [&](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  };
  const std::uint64_t size = bytes.size();
  // The size goes in before the content, lowest byte first, so the result does not depend on the
  // machine's byte order.
  for (int i = 0; i < 8; ++i)
    add(static_cast<unsigned char>(size >> (8 * i)));
  auto add_range = [&](std::uint64_t offset) {
    for (std::uint64_t i = offset; i < size && i < offset + 256 * kKiB; ++i)
      add(static_cast<unsigned char>(bytes[i]));
  };
  add_range(0);
  // Above this limit the ranges cannot overlap and the subtractions cannot go below zero. At 768
  // KiB + 1 the middle range starts at 393216 - 131072 = 262144, exactly where the first ends, and
  // stops one byte short of the last.
  if (size > 768 * kKiB) {
    add_range(size / 2 - 128 * kKiB);
    add_range(size - 256 * kKiB);
  }
  return hash;
}

TEST(LibraryHealth, FingerprintHashesTheSizeAndTheSamples) {
  TempDir dir;
  // Reused for all sizes, so bytes left from one file must not leak into the hash of the next.
  std::vector<unsigned char> buffer;
  // The sizes sit on and around the limits: 0 hashes the size bytes alone, 3 is shorter than a
  // sample, 300 KiB has an unsampled tail, and 768 KiB + 1 is the smallest with three samples.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, 256 * kKiB, 300 * kKiB, 768 * kKiB,
                                 768 * kKiB + 1, 1000 * kKiB + 7}) {
    SCOPED_TRACE(size);
    const std::string bytes = pattern(size, static_cast<unsigned>(size) + 3);
    write_file(dir / "f.bin", bytes);
    const std::optional<FileFingerprint> fingerprint =
        fingerprint_file((dir / "f.bin").string(), size, buffer);
    ASSERT_TRUE(fingerprint.has_value());
    EXPECT_EQ(fingerprint->size, size);
    EXPECT_EQ(fingerprint->hash, reference_hash(bytes));
  }
}

TEST(LibraryHealth, FingerprintOfAFileThatCannotBeOpenedIsNone) {
  TempDir dir;
  std::vector<unsigned char> buffer;
  EXPECT_FALSE(fingerprint_file((dir / "absent.bin").string(), 10, buffer).has_value());
}

TEST(LibraryHealth, FingerprintOfAFifoOrADeviceIsNoneAndNeverStalls) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.mp4");
  for (const char* name : {"pipe.mp4", "zero.mp4"}) {
    // Opening a FIFO for reading normally waits for a writer, and none comes here, while /dev/zero
    // yields bytes without end. Running the call in a bounded child makes a stall fail this test
    // instead of hanging the whole run.
    const auto answer = lf::testing::run_in_bounded_child([&] {
      std::vector<unsigned char> buffer;
      return fingerprint_file((dir / name).string(), 1000, buffer) ? "a fingerprint" : "none";
    });
    EXPECT_EQ(answer, "none") << name;
  }
}

}  // namespace
}  // namespace lf
