/*
 * Checks PackageArchive by writing zip files and reading them back with libzip. Adding a file
 * checks the source and notes how much of it may be packed, but the content is read only in
 * finish, so the tests change, remove or replace sources between the two steps. An entry then
 * holds no more than was there when it was added, and a source that can no longer be opened makes
 * finish fail and leave no archive.
 */
#include "library/package_archive.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/bounded_child.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

class PackageArchiveTest : public ::testing::Test {
 protected:
  // Writes the file again when called twice with one name, which is how the tests shrink or grow a
  // source that has already been added.
  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    lf::testing::write_file(path, bytes);
    return path;
  }

  // Name and content of every entry, in archive order.
  std::vector<std::pair<std::string, std::string>> read_back(const fs::path& archive) {
    std::vector<std::pair<std::string, std::string>> entries;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks, so an archive with
    // contradictory headers fails to open here.
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    EXPECT_NE(zip, nullptr);
    // EXPECT_NE records the failure but does not return, so the null handle needs its own exit.
    if (zip == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
      std::string data(st.size, '\0');
      zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
      // The buffer has the size recorded in the archive, so an entry that yields fewer bytes than
      // it declares fails here.
      EXPECT_EQ(zip_fread(entry, data.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(entry);
      entries.emplace_back(st.name, std::move(data));
    }
    zip_close(zip);
    return entries;
  }

  lf::testing::TempDir folder_{"lfp-archive"};
};

TEST_F(PackageArchiveTest, EntryHoldsAtMostWhatWasCheckedWhenAdded) {
  const fs::path shrinking = file("shrinking", std::string(100'000, 'a'));
  const fs::path growing = file("growing", std::string(100, 'b'));
  auto archive = PackageArchive::open(folder_ / "out.zip");
  ASSERT_TRUE(archive);
  ASSERT_TRUE(archive->add_file("shrinking", shrinking));
  ASSERT_TRUE(archive->add_file("growing", growing));
  ASSERT_TRUE(archive->add_bytes("bytes", "in memory"));
  // Both sources change after being added. The shrunken one is packed with the 10 bytes it has
  // left, while the grown one stops at the 100 bytes it had when added, although 1000 are there.
  file("shrinking", std::string(10, 'a'));
  file("growing", std::string(1000, 'b'));

  ASSERT_TRUE(archive->finish());

  const auto entries = read_back(folder_ / "out.zip");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], std::make_pair(std::string("shrinking"), std::string(10, 'a')));
  EXPECT_EQ(entries[1], std::make_pair(std::string("growing"), std::string(100, 'b')));
  EXPECT_EQ(entries[2], std::make_pair(std::string("bytes"), std::string("in memory")));
}

TEST_F(PackageArchiveTest, EntriesOfManyPiecesHoldWhatWasCheckedInBothModes) {
  const std::string text = [] {
    std::string bytes;
    // The number changes from line to line, so pieces that were lost, repeated or written out of
    // order would alter the text.
    for (std::uint64_t i = 0; bytes.size() < 3'500'000; ++i)
      bytes += "line " + std::to_string(i * 7919 % 100'003) + "\n";
    return bytes;
  }();
  // Both modes must give the same entries. They share one output name, so the second pass also
  // opens an archive where a finished one already lies.
  for (const DeflateMode mode : {DeflateMode::Parallel, DeflateMode::Serial}) {
    const fs::path shrinking = file("shrinking", text);
    const fs::path growing = file("growing", text.substr(0, 2'100'000));
    const fs::path out = folder_ / "many.zip";
    auto archive = PackageArchive::open(out, mode);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->add_file("shrinking", shrinking));
    ASSERT_TRUE(archive->add_file("growing", growing));
    ASSERT_TRUE(archive->add_bytes("bytes", text));
    // The first source drops from over 3.5 million bytes to 1,500,003 and the second grows past
    // its 2,100,000. This is the same pair of changes as in the small test, but with far longer
    // entries.
    file("shrinking", text.substr(0, 1'500'003));
    file("growing", text);

    ASSERT_TRUE(archive->finish());

    const auto entries = read_back(out);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("shrinking"), text.substr(0, 1'500'003)));
    EXPECT_EQ(entries[1], std::make_pair(std::string("growing"), text.substr(0, 2'100'000)));
    EXPECT_EQ(entries[2], std::make_pair(std::string("bytes"), text));
  }
}

TEST_F(PackageArchiveTest, SourceGoneBeforeStreamingIsAnOpenFailure) {
  const fs::path source = file("clip.mp4", "video");
  auto archive = PackageArchive::open(folder_ / "out.zip");
  ASSERT_TRUE(archive);
  ASSERT_TRUE(archive->add_file("media/clip.mp4", source));
  // The file was readable when added, so the failure can only come from finish, which opens the
  // source again.
  fs::remove(source);

  const auto finished = archive->finish();

  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error(),
            "打开源文件失败 (" + source.string() + "): No such file or directory");
  EXPECT_FALSE(fs::exists(folder_ / "out.zip"));
}

TEST_F(PackageArchiveTest, SourceErrorsAreReportedWhenAdded) {
  auto archive = PackageArchive::open(folder_ / "out.zip");
  ASSERT_TRUE(archive);
  const fs::path missing = folder_ / "missing.png";

  // Here the missing source is reported by the add step itself, with the same wording that finish
  // uses.
  const auto added = add_package_file(*archive, "preview.png", missing);

  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "打开源文件失败 (" + missing.string() + "): No such file or directory");
}

TEST_F(PackageArchiveTest, FifosAndDevicesAreRefusedWhenAddedAndWhenStreamed) {
  const fs::path pipe = folder_ / "pipe.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path zero = folder_ / "zero.mp4";
  fs::create_symlink("/dev/zero", zero);
  const fs::path swapped = file("swapped.mp4", "video");
  // Opening a FIFO for reading can block until a writer appears, and /dev/zero never ends. The
  // work therefore runs in a bounded child, which hands its outcome back as text for the
  // comparison below.
  const auto answer = lf::testing::run_in_bounded_child([&] {
    auto archive = PackageArchive::open(folder_ / "out.zip");
    if (!archive) return archive.error();
    std::string seen;
    for (const fs::path& source : {pipe, zero}) {
      const auto added = archive->add_file("media/x.mp4", source);
      seen += (added ? std::string("added") : added.error()) + "\n";
    }
    if (!archive->add_file("media/swapped.mp4", swapped)) return seen + "not added";
    // The regular file passes the check when added and is then replaced by a FIFO under the same
    // name, so finish has to check the file type again.
    fs::remove(swapped);
    if (::mkfifo(swapped.c_str(), 0600) != 0) return seen + "no fifo";
    const auto finished = archive->finish();
    return seen + (finished ? std::string("finished") : finished.error());
  });
  EXPECT_EQ(answer, "打开源文件失败 (" + pipe.string() + "): Invalid argument\n" +
                        "打开源文件失败 (" + zero.string() + "): Invalid argument\n" +
                        "打开源文件失败 (" + swapped.string() + "): Invalid argument");
  EXPECT_FALSE(fs::exists(folder_ / "out.zip"));
}

}  // namespace
}  // namespace lf
