/*
 * These tests drive the update download from URL and file-name checks through digest lookup and
 * the per-user folder to the verified file on disk, using real files under a fresh temporary root.
 * The download tests open the folder, move it into `UpdateDownload::begin`, append chunks, and let
 * `finish` compare the digest and give the file its final name. The `download` helper runs that
 * sequence in one call; tests that need to look between the steps call them directly. Expected
 * paths are rebuilt from `folder_name()` and the name constants, so a change of the naming scheme
 * must be made here too.
 */
#include "update/update_download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "update/sha256.h"
#include "update/signed_manifest.h"
#include "update/update_folder.h"
#include "update/update_request.h"
#include "util/hex.h"
#include "util/os_error.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::exists_entry;
using testing::names_in;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr std::string_view kHost = "lumiframe.example";
constexpr std::string_view kName = "Lumiframe-1.2.0-x64.dmg";
// Bytes are collected under this name and appear under `kName` only once the digest has matched,
// so the suffix must agree with the one the downloader adds.
constexpr std::string_view kPartialName = "Lumiframe-1.2.0-x64.dmg.downloading";

// Uses `lstat` so that a link is reported with its own mode, not its target's. The mask drops the
// file type bits and keeps the permission, set-id and sticky bits. A failed lookup gives 0, which
// fails the comparisons with 0700, 0755 and 0600.
mode_t permissions_of(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// The effective user id is part of the name, so user 501 gets "LumiframeUpdate-501" and two users
// sharing a temporary root do not collide.
std::string folder_name() {
  return "LumiframeUpdate-" + std::to_string(::geteuid());
}

// Reports a failed open with `ADD_FAILURE` because the `ASSERT_*` macros return without a value
// and cannot be used in a function that returns one.
UpdateFolder open_folder(const TempDir& root) {
  auto folder = UpdateFolder::open(root.path());
  if (!folder) ADD_FAILURE() << folder.error();
  return std::move(folder).value();
}

// Feeds the body in chunks of at most `chunk` bytes and finishes.
Expected<VerifiedDownload, std::string> download(UpdateFolder folder, std::string_view body,
                                                 std::string_view listed_sha256,
                                                 std::uint64_t max_bytes = kMaxUpdateDownloadBytes,
                                                 std::size_t chunk = 7) {
  auto started = UpdateDownload::begin(std::move(folder), std::string(kName),
                                       std::string(listed_sha256), max_bytes);
  if (!started) return unexpected(std::move(started).error());
  // With the default chunk an 18-byte body is appended as 7, 7 and 4 bytes, since `substr` stops
  // at the end. An empty body goes straight to `finish`. `chunk` must not be 0, or the loop would
  // not advance.
  for (std::size_t at = 0; at < body.size(); at += chunk)
    LF_TRY(started->append(body.substr(at, chunk)));
  return started->finish();
}

TEST(UpdateDownload, Sha256Vectors) {
  struct Case {
    std::string bytes;
    std::string_view hex;
  };
  // Beside the empty input these cover one short block, a 56-byte text whose padding and length
  // field spill into a second block, and a million bytes spanning many blocks.
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256_hex(c.bytes), c.hex) << c.bytes.size();
    Sha256 streamed;
    // 4093 is not a multiple of the 64-byte SHA-256 block, so pieces end inside a block and the
    // hasher has to carry the rest over. The million bytes take 245 updates, the last of 1308
    // bytes; the empty case calls `finish` without an update.
    for (std::size_t at = 0; at < c.bytes.size(); at += 4093)
      streamed.update(std::string_view(c.bytes).substr(at, 4093));
    EXPECT_EQ(lower_hex_text(streamed.finish()), c.hex) << c.bytes.size();
  }
}

TEST(UpdateDownload, OnlyTheServiceHostsOverHttps) {
  struct Case {
    std::string_view url;
    bool official;
  };
  const std::vector<Case> cases = {
      {"https://lumiframe.example/downloads/a.dmg", true},
      {"https://www.lumiframe.example/downloads/a.dmg", true},
      {"https://lumiframe.example/", true},
      {"https://LUMIFRAME.example/downloads/a.dmg", false},
      {"https://www.LUMIFRAME.EXAMPLE/a.dmg", false},
      {"HTTPS://lumiframe.example/a.dmg", false},
      {"http://lumiframe.example/a.dmg", false},
      {"ftp://lumiframe.example/a.dmg", false},
      {"https://lumiframe.example:443/a.dmg", false},
      {"https://lumiframe.example.evil.test/a.dmg", false},
      {"https://lumiframe.example", false},
      {"https://lumiframe.example?x=/", false},
      {"https://lumiframe.example@evil.test/a.dmg", false},
      {"https://evil.test/https://lumiframe.example/a.dmg", false},
      {"https://www.www.lumiframe.example/a.dmg", false},
      {"https://wwwxlumiframe.example/a.dmg", false},
      {"https://mirror.lumiframe.example/a.dmg", false},
      {" https://lumiframe.example/a.dmg", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_official_download_url(c.url, kHost), c.official) << c.url;
  EXPECT_FALSE(is_official_download_url("https:///a.dmg", ""));
}

TEST(UpdateDownload, FileNamesKeepOnlySafeCharacters) {
  struct Case {
    std::string_view asset_name;
    std::optional<std::string_view> file_name;  // none: refused
  };
  // Disallowed characters are dropped first and the result is judged afterwards. "/.dmg" shows the
  // order: it does not start with a dot, but becomes ".dmg" and is refused. A name with nothing
  // left, such as one made only of Chinese characters, is refused as well.
  const std::vector<Case> cases = {
      {"Lumiframe-1.2.0_x64.dmg", "Lumiframe-1.2.0_x64.dmg"},
      {"壁纸 Setup (x64).dmg", "Setupx64.dmg"},
      {"a/b\\c:d.dmg", "abcd.dmg"},
      {"../../evil.dmg", std::nullopt},  // becomes "....evil.dmg"
      {".hidden.dmg", std::nullopt},
      {"/.dmg", std::nullopt},
      {"壁纸", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto name = sanitize_update_file_name(c.asset_name);
    EXPECT_EQ(name, c.file_name) << c.asset_name;
  }
  // The explicit length of 7 keeps the NUL byte and what follows it in the view; built from the
  // plain literal, the view would end after "x".
  EXPECT_EQ(sanitize_update_file_name(std::string_view("x\0y.dmg", 7)), "xy.dmg");
}

TEST(UpdateDownload, RequestChecksAddressThenNameThenKey) {
  const Ed25519PublicKey key{};
  struct Case {
    std::string_view url;
    std::string_view name;
    std::optional<Ed25519PublicKey> key;
    std::string_view error;  // empty: accepted
  };
  // Each row repairs the fault reported by the row before it and leaves the later ones in place.
  // The first row has a bad address, a bad name and no key, yet only the address is reported,
  // which pins the order of the checks.
  const std::vector<Case> cases = {
      {"http://lumiframe.example/a.dmg", "../x", std::nullopt, download_error::kAddress},
      {"https://lumiframe.example/a.dmg", "../x", std::nullopt, download_error::kFileName},
      {"https://lumiframe.example/a.dmg", "a (1).dmg", std::nullopt, download_error::kNoKey},
      {"https://lumiframe.example/a.dmg", "a (1).dmg", key, ""},
  };
  for (const Case& c : cases) {
    auto target = check_download_request(c.url, c.name, kHost, c.key);
    if (c.error.empty()) {
      ASSERT_TRUE(target) << target.error();
      // The target carries the sanitised name, not the requested one: "a (1).dmg" loses its space
      // and brackets.
      EXPECT_EQ(target->file_name, "a1.dmg");
    } else {
      ASSERT_FALSE(target) << c.url << " " << c.name;
      EXPECT_EQ(target.error(), c.error) << c.url << " " << c.name;
    }
  }
}

TEST(UpdateDownload, BuildWithoutAKeyRefusesDownloads) {
  // The result depends on how the build was configured, so a build that has a key skips the test
  // instead of failing it.
  if (update_public_key()) GTEST_SKIP() << "this build has an update key";
  auto target = check_download_request("https://lumiframe.example/a.dmg", "a.dmg", kHost,
                                       update_public_key());
  ASSERT_FALSE(target);
  EXPECT_EQ(target.error(), download_error::kNoKey);
}

TEST(UpdateDownload, VouchedDigestComesFromTheManifest) {
  const std::string digest(64, 'a');
  const std::string other(64, 'b');
  // `kName` is listed twice with different digests to show that the first entry counts. Its digest
  // is padded and in upper case, so the lookup must trim and lower it to return 64 times 'a'.
  // "short.dmg" has one digit too few and is unusable.
  const SignedUpdateManifest manifest{
      .v = 1,
      .version = "1.2.0",
      .assets = {
          {.name = "short.dmg", .size = 1, .sha256 = std::string(63, 'a')},
          {.name = std::string(kName), .size = 1, .sha256 = "  " + std::string(64, 'A') + "\n"},
          {.name = std::string(kName), .size = 1, .sha256 = other},
      }};
  struct Case {
    std::string_view file_name;
    std::string expected;
    std::string result;  // the digest, or the error
    bool ok;
  };
  // The expected digest is an optional cross-check and does not replace the listed one. It is
  // trimmed before its length is judged, so the 66-character padded form still counts as 64 and is
  // compared. `other` equals the second entry's digest but is refused, because the comparison is
  // with the first. The last row differs from `kName` only in the case of one letter and is not
  // found.
  const std::vector<Case> cases = {
      {kName, "", digest, true},
      {kName, std::string(64, 'A'), digest, true},
      {kName, " " + digest + " ", digest, true},
      {kName, std::string(10, 'f'), digest, true},  // not 64 long: not compared
      {kName, std::string(65, 'f'), digest, true},  // not 64 long: not compared
      {kName, other, std::string(download_error::kExpectedDigest), false},
      {"short.dmg", "", std::string(download_error::kListedDigest), false},
      {"lumiframe-1.2.0-x64.dmg", "",
       std::string(download_error::kNotListed) + "lumiframe-1.2.0-x64.dmg", false},
  };
  for (const Case& c : cases) {
    auto result = vouched_sha256(manifest, c.file_name, c.expected);
    // Must be fatal: the next line reads either the value or the error according to `c.ok`, so the
    // result has to be of that kind.
    ASSERT_EQ(result.has_value(), c.ok) << c.file_name << " " << c.expected;
    EXPECT_EQ(c.ok ? *result : result.error(), c.result) << c.file_name << " " << c.expected;
  }
}

TEST(UpdateDownload, FolderIsCreatedForTheUserAlone) {
  TempDir root;
  // Neither "a" nor "b" exists yet, so opening the folder also has to create its parents.
  const fs::path temp_root = root / "a" / "b";
  auto folder = UpdateFolder::open(temp_root);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->path(), temp_root / folder_name());
  EXPECT_TRUE(fs::is_directory(folder->path()));
  EXPECT_EQ(permissions_of(folder->path()), 0700u);

  // An own folder left wider open is narrowed.
  ASSERT_EQ(::chmod(folder->path().c_str(), 0777), 0);
  auto again = UpdateFolder::open(temp_root);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(permissions_of(again->path()), 0700u);
}

TEST(UpdateDownload, DefaultFolderIsInTheSystemTemporaryFolder) {
  TempDir root;
  const char* old = std::getenv("TMPDIR");
  // Copies the value into a string, because the pointer from `getenv` may no longer be valid once
  // `setenv` changes the variable. An unset variable is kept apart from an empty one so that it
  // can be unset again.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("TMPDIR", root.path().c_str(), 1);
  // The result is only stored here and checked after TMPDIR is restored; a failing `ASSERT_TRUE`
  // returns at once and would leave the changed variable to later tests.
  auto folder = UpdateFolder::open_default();
  if (saved) {
    ::setenv("TMPDIR", saved->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(folder->path(), root / folder_name());
  EXPECT_EQ(permissions_of(folder->path()), 0700u);
}

TEST(UpdateDownload, FolderPathTakenByAnythingElseIsRefused) {
  TempDir root;
  const fs::path path = root / folder_name();
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directory(elsewhere);
  // Sets the mode explicitly so that it does not depend on the umask. It differs from 0700, which
  // makes a change made through the link visible below.
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);

  fs::create_directory_symlink(elsewhere, path);
  auto linked = UpdateFolder::open(root.path());
  ASSERT_FALSE(linked);
  // O_NOFOLLOW with O_DIRECTORY: Linux answers a link with ENOTDIR.
  EXPECT_EQ(linked.error(), std::string(download_error::kFolder) + system_error_text(ENOTDIR));
  // Narrowing the permissions through the link would have turned this into 0700.
  EXPECT_EQ(permissions_of(elsewhere), 0755u);

  // Removes the link itself, not the directory behind it, which frees the path for a regular file.
  fs::remove(path);
  write_file(path, "x");
  auto file = UpdateFolder::open(root.path());
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), std::string(download_error::kFolder) + system_error_text(ENOTDIR));
}

TEST(UpdateDownload, FolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  TempDir root;
  const fs::path path = root / folder_name();
  fs::create_directory(path);
  ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
  // The folder already has mode 0700, and root could open it regardless, so the owner is the one
  // thing left to cause the refusal.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  auto folder = UpdateFolder::open(root.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(),
            std::string(download_error::kFolder) + "Folder belongs to another user");
  EXPECT_TRUE(names_in(path).empty());
}

TEST(UpdateDownload, MatchingDigestLandsUnderItsFinalName) {
  TempDir root;
  // The body is 16 + 100,000 = 100,016 bytes, which the helper sends as 14,288 chunks of 7.
  const std::string body = "installer bytes\n" + std::string(100'000, '\x5a');
  auto verified = download(open_folder(root), body, sha256_hex(body));
  ASSERT_TRUE(verified) << verified.error();
  const fs::path folder = root / folder_name();
  EXPECT_EQ(verified->path, folder / kName);
  EXPECT_EQ(verified->file_name, kName);
  EXPECT_EQ(verified->size_bytes, body.size());
  EXPECT_EQ(verified->sha256, sha256_hex(body));
  EXPECT_EQ(read_file(verified->path), body);
  // An exact set also proves that the partial name is gone, not just that the final one exists.
  EXPECT_EQ(names_in(folder), std::set<std::string>{std::string(kName)});
  EXPECT_EQ(permissions_of(verified->path), 0600u);  // never executable
}

TEST(UpdateDownload, WrongDigestLeavesNoFile) {
  TempDir root;
  const std::string body = "tampered installer";
  const std::string listed = sha256_hex("the real installer");
  auto verified = download(open_folder(root), body, listed);
  ASSERT_FALSE(verified);
  // The message shows the first 12 hex digits of each digest, the listed one before the computed
  // one.
  EXPECT_EQ(verified.error(), "安装包 SHA-256 完整性校验未通过！已自动删除损坏文件（期望 " +
                                  listed.substr(0, 12) + "…，实际 " +
                                  sha256_hex(body).substr(0, 12) + "…）");
  EXPECT_TRUE(names_in(root / folder_name()).empty());
}

TEST(UpdateDownload, SizeLimitIsInclusive) {
  constexpr std::uint64_t kLimit = 10;
  struct Case {
    std::string body;
    std::size_t chunk;
    bool lands;
  };
  // The total counts, not the chunk: 10 bytes arrive as 4, 4 and 2 and land exactly on the limit.
  // With 11 bytes, chunks of 10 fail on the second append, a chunk of 11 fails at once and chunks
  // of 1 fail on the eleventh.
  const std::vector<Case> cases = {
      {std::string(10, 'x'), 4, true},   {std::string(10, 'x'), 10, true},
      {std::string(11, 'x'), 10, false}, {std::string(11, 'x'), 11, false},
      {std::string(11, 'x'), 1, false},  {std::string(40, 'x'), 40, false},
  };
  for (const Case& c : cases) {
    // A new root for each case keeps files of an accepted case out of the empty-folder check of a
    // refused one.
    TempDir root;
    auto verified = download(open_folder(root), c.body, sha256_hex(c.body), kLimit, c.chunk);
    const std::string label = std::to_string(c.body.size()) + "/" + std::to_string(c.chunk);
    ASSERT_EQ(verified.has_value(), c.lands) << label;
    if (c.lands) {
      EXPECT_EQ(verified->size_bytes, c.body.size()) << label;
    } else {
      EXPECT_EQ(verified.error(), download_error::kTooLarge) << label;
      EXPECT_TRUE(names_in(root / folder_name()).empty()) << label;
    }
  }
  // The default limit is 512 MiB: 512 × 1024 × 1024 bytes.
  EXPECT_EQ(kMaxUpdateDownloadBytes, 536'870'912u);
}

TEST(UpdateDownload, OverTheLimitEndsTheDownload) {
  TempDir root;
  auto started = UpdateDownload::begin(open_folder(root), std::string(kName), sha256_hex("x"), 4);
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(started->append("abcd"));
  auto over = started->append("e");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), download_error::kTooLarge);
  // An empty chunk adds nothing to the total, so its refusal shows that the failure is remembered
  // and not worked out anew. `finish` then repeats the first error instead of reporting a digest
  // mismatch.
  EXPECT_FALSE(started->append(""));
  auto finished = started->finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error(), download_error::kTooLarge);
  // `started` is still alive here, so the partial file was removed by the failure handling and not
  // by its destructor.
  EXPECT_TRUE(names_in(root / folder_name()).empty());
}

// A file size limit of the process makes the write fail; the partial file stays for the next
// download of the name to replace.
TEST(UpdateDownload, FailedWriteEndsTheDownload) {
  TempDir root;
  auto started = UpdateDownload::begin(open_folder(root), std::string(kName), sha256_hex("x"));
  ASSERT_TRUE(started) << started.error();
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return EFBIG,
  // which is the error under test.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Lowers only the soft limit; the hard limit stays, so the process may raise the soft one again
  // without privileges.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Eight bytes cannot fit in a file limited to four. The limit applies to the whole process, so
  // it and the signal handler are put back before an assertion can leave the test.
  auto written = started->append("abcdefgh");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), std::string(download_error::kWrite) + system_error_text(EFBIG));
  auto finished = started->finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error(), written.error());
  EXPECT_EQ(names_in(root / folder_name()), std::set<std::string>{std::string(kPartialName)});
}

TEST(UpdateDownload, PlantedLinksAreReplacedNeverFollowed) {
  TempDir root;
  const fs::path folder = root / folder_name();
  // The folder must be opened before the links are planted inside it, and the download begins only
  // afterwards, so it meets both links.
  UpdateFolder opened = open_folder(root);
  const fs::path victim = root / "victim";
  write_file(victim, "keep me");
  // Following the first link would overwrite the victim as soon as bytes arrive; following the
  // second would do so when the file gets its final name.
  fs::create_symlink(victim, folder / kPartialName);
  fs::create_symlink(victim, folder / kName);

  const std::string body = "verified installer";
  auto verified = download(std::move(opened), body, sha256_hex(body));
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_EQ(read_file(victim), "keep me");
  // `symlink_status` looks at the entry itself; `status` would see through a surviving link and
  // report the victim as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / kName)));
  EXPECT_EQ(read_file(folder / kName), body);
  EXPECT_FALSE(exists_entry(folder / kPartialName));
}

TEST(UpdateDownload, PartialNameThatCannotBeReplacedIsRefused) {
  TempDir root;
  const fs::path folder = root / folder_name();
  UpdateFolder opened = open_folder(root);
  // A directory cannot be unlinked as a stale file or link can, so `begin` fails with EEXIST
  // before a byte is accepted and leaves the directory where it was.
  fs::create_directory(folder / kPartialName);
  auto started = UpdateDownload::begin(std::move(opened), std::string(kName), sha256_hex(""));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), std::string(download_error::kCreate) + system_error_text(EEXIST));
  EXPECT_EQ(names_in(folder), std::set<std::string>{std::string(kPartialName)});
}

TEST(UpdateDownload, OnlySanitisedNamesAreWritten) {
  TempDir root;
  // `begin` refuses a name that is not already in sanitised form and does not repair it: "a b.dmg"
  // would become "ab.dmg" but is rejected. Callers have to pass the name that
  // `check_download_request` returned.
  for (std::string_view name : {"../escape.dmg", ".hidden", "a b.dmg", ""}) {
    auto started = UpdateDownload::begin(open_folder(root), std::string(name), sha256_hex(""));
    ASSERT_FALSE(started) << name;
    EXPECT_EQ(started.error(), download_error::kFileName) << name;
  }
  // "../escape.dmg" would have landed directly in the root, beside the folder, so the root is
  // checked as well as the folder.
  EXPECT_EQ(names_in(root.path()), std::set<std::string>{folder_name()});
  EXPECT_TRUE(names_in(root / folder_name()).empty());
}

TEST(UpdateDownload, LaterDownloadReplacesTheEarlierOne) {
  TempDir root;
  const fs::path folder = root / folder_name();
  write_file(folder / kPartialName, "stale partial bytes of an earlier broken download");
  ASSERT_TRUE(download(open_folder(root), "first", sha256_hex("first")));
  auto second = download(open_folder(root), "second", sha256_hex("second"));
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(read_file(folder / kName), "second");
  EXPECT_EQ(names_in(folder), std::set<std::string>{std::string(kName)});

  // A failed download keeps the verified file of the name as it was.
  ASSERT_FALSE(download(open_folder(root), "third", sha256_hex("other")));
  EXPECT_EQ(read_file(folder / kName), "second");
}

}  // namespace
}  // namespace lf
