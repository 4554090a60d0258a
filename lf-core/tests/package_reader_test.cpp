/*
 * Checks import_package, which unpacks a wallpaper archive into a new folder under packages and
 * builds a WallpaperItem from its manifest. Most tests write a small zip at lfp, import it, and
 * look at the item or at the error and what is left on disk. Entry names, count and declared sizes
 * are checked before anything is unpacked, and the bytes really produced are counted again while
 * unpacking. Later tests cover the manifest rules and paths, and a round trip through the
 * exporter.
 */
#include "library/package_reader.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/bounded_child.h"
#include "support/temp_dir.h"
#include "support/test_zip.h"

#include "library/package_writer.h"

// Test entries and items name only the members that matter to the case.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::declare_size;
using lf::testing::read_file;
using lf::testing::run_in_bounded_child;
using lf::testing::TempDir;
using lf::testing::TestEntry;
using lf::testing::write_file;
using lf::testing::write_zip;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The smallest useful manifest: it names no entry file, preview or variants, so tests that use it
// look only at the archive handling.
constexpr std::string_view kManifest =
    R"({"formatVersion": 1, "title": "Sea", "kind": "video", "width": 1920, "height": 1080})";

TestEntry manifest_entry(std::string_view text = kManifest) {
  return {.name = "manifest.json", .data = std::string(text)};
}

class PackageReader : public ::testing::Test {
 protected:
  // dir comes first because the paths below are initialised from it. None of those folders exists
  // yet, so a test can tell whether the import created them.
  TempDir dir{"lf-pkgread"};
  fs::path lfp = dir / "in.lfp";
  fs::path packages = dir / "lib" / "packages";
  fs::path thumbs = dir / "lib" / "thumbs";

  // Imports whatever already lies at lfp, so a test can damage the archive or change the limits
  // and import again without rewriting it.
  Expected<WallpaperItem, std::string> import(const PackageLimits& limits = {}) {
    return import_package(lfp, packages, thumbs, limits);
  }

  Expected<WallpaperItem, std::string> import_entries(const std::vector<TestEntry>& entries,
                                                      const PackageLimits& limits = {}) {
    write_zip(lfp, entries);
    return import(limits);
  }

  // The import failed with `message` and left no package folder behind.
  void expect_refused(const Expected<WallpaperItem, std::string>& result,
                      const std::string& message) {
    // ASSERT leaves only this helper, so a caller that loops over cases goes on with the next one.
    ASSERT_FALSE(result) << "imported " << result->id;
    EXPECT_EQ(result.error(), message);
    // A refusal may come before or after the packages folder is made, so both an absent and an
    // empty folder pass. The existence test comes first because is_empty throws for a missing
    // path.
    EXPECT_TRUE(!fs::exists(packages) || fs::is_empty(packages));
  }
};

TEST(SafePackageEntryPath, ResolvesUnderTheBaseOrRefuses) {
  const fs::path base = "/lib/packages/id";
  struct Case {
    std::string_view name;
    std::optional<std::string> resolved;  // none: refused with `message`
    std::string message;
  };
  // Components of "." and empty ones are dropped, and a name with nothing left counts as empty.
  // Any ".." component is refused even where the result would stay under the base, as in a/../b. A
  // backslash is an ordinary character, so a\..\b is one component.
  const std::vector<Case> cases = {
      {"media/clip.mp4", "/lib/packages/id/media/clip.mp4"},
      {"./media//clip.mp4", "/lib/packages/id/media/clip.mp4"},
      {"media/clip.mp4/", "/lib/packages/id/media/clip.mp4"},
      {"a\\..\\b", "/lib/packages/id/a\\..\\b"},
      {"...", "/lib/packages/id/..."},
      {"..a/b..", "/lib/packages/id/..a/b.."},
      {"a/../b", std::nullopt, "壁纸包包含非法路径穿越: a/../b"},
      {"../x", std::nullopt, "壁纸包包含非法路径穿越: ../x"},
      {"a/..", std::nullopt, "壁纸包包含非法路径穿越: a/.."},
      {"./../x", std::nullopt, "壁纸包包含非法路径穿越: ./../x"},
      {"/etc/x", std::nullopt, "壁纸包包含非法绝对路径: /etc/x"},
      {"//x", std::nullopt, "壁纸包包含非法绝对路径: //x"},
      {"", std::nullopt, "壁纸包条目路径为空"},
      {".", std::nullopt, "壁纸包条目路径为空"},
      {"./.", std::nullopt, "壁纸包条目路径为空"},
      {"./", std::nullopt, "壁纸包条目路径为空"},
      {"a//./", "/lib/packages/id/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = safe_package_entry_path(base, c.name);
    if (c.resolved) {
      ASSERT_TRUE(path) << path.error();
      EXPECT_EQ(path->string(), *c.resolved);
    } else {
      ASSERT_FALSE(path) << path->string();
      EXPECT_EQ(path.error(), c.message);
    }
  }
}

TEST_F(PackageReader, RefusesHostileEntryNamesAndWritesNothingOutside) {
  struct Case {
    std::string name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a/../b", "壁纸包包含非法路径穿越: a/../b"},
      {"../x", "壁纸包包含非法路径穿越: ../x"},
      {"../../escaped", "壁纸包包含非法路径穿越: ../../escaped"},
      {"a/..", "壁纸包包含非法路径穿越: a/.."},
      {"/tmp/lf-pkgread-absolute", "壁纸包包含非法绝对路径: /tmp/lf-pkgread-absolute"},
      {"", "壁纸包条目路径为空"},
      {".", "壁纸包条目路径为空"},
      {"./.", "壁纸包条目路径为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hostile entry comes after a good one, so that the check pass must stop the import
    // before anything is unpacked.
    expect_refused(import_entries({{.name = "media/ok.bin", .data = "ok"},
                                   {.name = c.name, .data = "evil"},
                                   manifest_entry()}),
                   c.message);
  }
  // These are the places the names would reach from packages/<id>: ../x gives packages/x, and
  // ../../escaped lands beside the packages folder.
  EXPECT_FALSE(fs::exists(packages / "x"));
  EXPECT_FALSE(fs::exists(dir / "lib" / "escaped"));
  EXPECT_FALSE(fs::exists("/tmp/lf-pkgread-absolute"));
}

TEST_F(PackageReader, FolderEntriesAreSkippedAndFilesGetTheirFolders) {
  // Entries marked as folders are skipped before their names are checked, so ../up/ does not fail
  // the import. Folders are made only as files need them, which is why empty never appears.
  const auto item = import_entries({{.name = "empty/", .folder = true},
                                    {.name = "../up/", .folder = true},
                                    {.name = "./media//clip.mp4", .data = "clip"},
                                    {.name = "a/b/c.txt", .data = "deep"},
                                    manifest_entry()});
  ASSERT_TRUE(item) << item.error();
  const fs::path folder = packages / item->id;
  EXPECT_EQ(read_file(folder / "media" / "clip.mp4"), "clip");
  EXPECT_EQ(read_file(folder / "a" / "b" / "c.txt"), "deep");
  EXPECT_FALSE(fs::exists(folder / "empty"));
  EXPECT_FALSE(fs::exists(packages / "up"));
}

TEST_F(PackageReader, AcceptsTwoHundredEntriesAndRefusesMore) {
  std::vector<TestEntry> entries;
  // 199 files and the manifest make exactly 200 entries, the highest count that is accepted.
  for (int i = 0; i < 199; ++i)
    entries.push_back({.name = "f/" + std::to_string(i), .data = "x"});
  entries.push_back(manifest_entry());
  ASSERT_TRUE(import_entries(entries));

  // The earlier import made this folder. It has to go so that the last check can show that the
  // refused package created nothing.
  fs::remove_all(dir / "lib");
  entries.insert(entries.begin(), {.name = "d/", .folder = true});  // folder entries count too
  const auto refused = import_entries(entries);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "壁纸包包含文件数过多（201 > 上限 200），已拒绝导入");
  EXPECT_FALSE(fs::exists(dir / "lib")) << "no folder is made for a refused package";
}

TEST_F(PackageReader, DeclaredSizesPassAtTheLimitAndFailAboveIt) {
  const std::string manifest(kManifest);
  // Both limits are set to exactly what the archive declares: its largest entry is 1000 bytes and
  // the total is 1000 + 700 plus the manifest, which counts as well.
  const PackageLimits at_limit{.max_entry_bytes = 1000,
                               .max_total_bytes = 1000 + 700 + manifest.size()};
  const std::vector<TestEntry> entries = {{.name = "a.bin", .data = std::string(1000, 'a')},
                                          {.name = "b.bin", .data = std::string(700, 'b')},
                                          manifest_entry()};
  ASSERT_TRUE(import_entries(entries, at_limit));
  // Clears the accepted package, since expect_refused requires an empty folder.
  fs::remove_all(packages);

  PackageLimits entry_over = at_limit;
  // The archive stays as it is and only one limit moves at a time. One byte less per entry refuses
  // a.bin, and one byte less in total refuses the sum.
  entry_over.max_entry_bytes = 999;
  expect_refused(import(entry_over), "壁纸包条目 a.bin 超过单文件大小上限");

  PackageLimits total_over = at_limit;
  total_over.max_total_bytes -= 1;
  expect_refused(import(total_over), "壁纸包解压总大小超过安全上限，已拒绝导入");
}

TEST(PackageLimits, DefaultsAreTheFixedLimits) {
  const PackageLimits limits;
  EXPECT_EQ(limits.max_entries, 200u);
  // 512 MiB for one entry and 1 GiB for the whole package.
  EXPECT_EQ(limits.max_entry_bytes, 536'870'912u);
  EXPECT_EQ(limits.max_total_bytes, 1'073'741'824u);
}

TEST_F(PackageReader, StopsAnEntryWhoseDataOutgrowsItsDeclaredSize) {
  write_zip(lfp,
            {{.name = "media/clip.mp4", .data = std::string(3 << 20, '\0')}, manifest_entry()});
  // With a declared size of 10 the entry passes the check made before unpacking. Its 3 MiB of real
  // data must then be stopped at the 1 MiB limit while being written, and the message gives that
  // limit in whole MB.
  declare_size(lfp, "media/clip.mp4", 10);
  expect_refused(import({.max_entry_bytes = 1 << 20}), "壁纸包内单个文件超过安全大小上限（1 MB）");
}

TEST_F(PackageReader, StopsABombThatOutgrowsTheTotalBudget) {
  // Each entry holds 1 MiB, below the 2 MiB entry limit, so only the total can stop them. Four
  // entries use up 4 MiB, and the 100 bytes that remain cannot hold the fifth.
  std::vector<TestEntry> entries;
  for (int i = 0; i < 6; ++i)
    entries.push_back({.name = "bomb/" + std::to_string(i), .data = std::string(1 << 20, 'z')});
  entries.push_back(manifest_entry());
  write_zip(lfp, entries);
  for (int i = 0; i < 6; ++i)
    declare_size(lfp, "bomb/" + std::to_string(i), 1);
  // Declared, the archive is tiny; the produced bytes pass the budget on the fifth entry.
  const auto result = import({.max_entry_bytes = 2 << 20, .max_total_bytes = (4 << 20) + 100});
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error(), StartsWith("壁纸包解压总大小超过安全上限（"));
  EXPECT_THAT(result.error(), HasSubstr("已终止导入"));
  // is_empty would throw if packages were missing, so this also shows that unpacking had begun and
  // that the partly filled folder was removed.
  EXPECT_TRUE(fs::is_empty(packages));
}

TEST_F(PackageReader, RefusesFilesThatAreNoReadableArchive) {
  const auto missing = import_package(dir / "none.lfp", packages, thumbs);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "无法打开壁纸包: No such file or directory");

  // The file opens but is not a zip, which gives a different message from a file that cannot be
  // opened. Neither case creates the packages folder.
  write_file(lfp, "this is not a zip archive at all");
  const auto garbage = import();
  ASSERT_FALSE(garbage);
  EXPECT_THAT(garbage.error(), StartsWith("壁纸包格式无效: "));
  EXPECT_FALSE(fs::exists(packages));
}

TEST_F(PackageReader, FifosDevicesAndFoldersAreRefusedAtOnceAsUnopenable) {
  ASSERT_EQ(::mkfifo((dir / "pipe.lfp").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.lfp");
  fs::create_directory(dir / "folder.lfp");
  struct Case {
    const char* name;
    std::string error;
  };
  const Case cases[] = {
      {"pipe.lfp", "无法打开壁纸包: Invalid argument"},
      {"zero.lfp", "无法打开壁纸包: Invalid argument"},
      {"folder.lfp", "无法打开壁纸包: Is a directory"},
  };
  for (const Case& c : cases) {
    // A FIFO without a writer could block the open, and /dev/zero has no end, so each import runs
    // in a bounded child and returns its result as text.
    const auto answer = run_in_bounded_child([&] {
      const auto item = import_package(dir / c.name, packages, thumbs);
      return item ? "imported " + item->id : item.error();
    });
    EXPECT_EQ(answer, c.error) << c.name;
  }
  EXPECT_TRUE(!fs::exists(packages) || fs::is_empty(packages));
}

TEST_F(PackageReader, DamagedOrEncryptedEntriesFailAndLeaveNoFolder) {
  // The entry is stored uncompressed, so its data appears unchanged in the archive and can be
  // found and altered there.
  const std::string data(5000, 'q');
  write_zip(lfp, {{.name = "data.bin", .data = data, .method = ZIP_CM_STORE}, manifest_entry()});
  std::string bytes = read_file(lfp);
  const std::size_t at = bytes.find(data);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 100] = 'Q';  // the checksum no longer matches
  write_file(lfp, bytes);
  const auto damaged = import();
  ASSERT_FALSE(damaged);
  EXPECT_FALSE(damaged.error().empty());
  EXPECT_TRUE(fs::is_empty(packages));

  // Only the encrypted half depends on the libzip build. The damaged entry has been checked by
  // this point, even when the test is skipped.
  if (zip_encryption_method_supported(ZIP_EM_AES_256, 1) == 0)
    GTEST_SKIP() << "libzip without AES encryption";
  TestEntry secret{.name = "secret.bin", .data = "hidden"};
  secret.encrypted = true;
  const auto encrypted = import_entries({secret, manifest_entry()});
  ASSERT_FALSE(encrypted);
  EXPECT_FALSE(encrypted.error().empty());
  EXPECT_TRUE(fs::is_empty(packages));
}

TEST_F(PackageReader, StoredModesAndLinkFlagsAreNotApplied) {
  // The mode 0120777 marks a symbolic link and 0104777 a regular file with the setuid bit. Both
  // must be unpacked as plain files, with the link target as ordinary content.
  TestEntry link{.name = "media/link", .data = "/etc/passwd", .unix_mode = 0120777};
  TestEntry setuid{.name = "media/tool", .data = "#!/bin/sh\n", .unix_mode = 0104777};
  // The umask belongs to the whole process, so it is put back right after the import, before an
  // assertion can return early. With 022, a file created with 0666 ends as 0644, the mode expected
  // below.
  const mode_t old_mask = ::umask(022);
  const auto item = import_entries({link, setuid, manifest_entry()});
  ::umask(old_mask);
  ASSERT_TRUE(item) << item.error();
  const fs::path folder = packages / item->id / "media";
  // symlink_status does not follow links, so a link created here would be seen as a link and not
  // as the file it points to.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "link")));
  EXPECT_EQ(read_file(folder / "link"), "/etc/passwd");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "tool").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(PackageReader, MissingOrMisplacedManifestIsRefused) {
  const std::string missing = "壁纸包缺少 manifest.json";
  expect_refused(import_entries({{.name = "media/a", .data = "a"}}), missing);
  expect_refused(import_entries({{.name = "sub/manifest.json", .data = std::string(kManifest)}}),
                 missing);
  // This entry would make a folder called manifest.json, which still counts as a missing manifest.
  expect_refused(import_entries({{.name = "manifest.json/inner", .data = "x"}}), missing);
}

TEST_F(PackageReader, ManifestIsReadWithTheStrictRules) {
  struct Case {
    std::string text;
    std::string message_start;  // empty: the manifest is read
  };
  const std::string parse = "解析壁纸包清单失败: ";
  // Version 0, unknown members, trailing whitespace and the form that lists the values as an array
  // are accepted. Version 2, repeated or missing members, an unknown kind and text after the
  // object are refused. Invalid UTF-8 is reported without the parse prefix.
  const std::vector<Case> cases = {
      {R"({"formatVersion":0,"title":"t","kind":"image","width":1,"height":2})", ""},
      {R"({"formatVersion":1,"title":"t","kind":"image","width":1,"height":2,"extra":[1]})", ""},
      {R"([1,"t","image",1,2,null,null,null,[],null,null,[],null,null])", ""},
      {R"({"formatVersion":1,"title":"t","kind":"image","width":1,"height":2}  )"
       "\n",
       ""},
      {R"({"formatVersion":2,"title":"t","kind":"image","width":1,"height":2})",
       "壁纸包版本过高，请更新软件后导入"},
      {R"({"formatVersion":1,"kind":"image","width":1,"height":2})",
       parse + "missing field `title`"},
      {R"({"formatVersion":1,"title":"a","title":"b","kind":"image","width":1,"height":2})",
       parse + "duplicate field `title`"},
      {R"({"formatVersion":1,"title":"t","kind":"image","width":1,"height":2} x)", parse},
      {R"({"formatVersion":1,"title":"t","kind":"movie","width":1,"height":2})", parse},
      {"not json", parse},
      {"{\"formatVersion\":1,\"title\":\"\xff\",\"kind\":\"image\",\"width\":1,\"height\":2}",
       "invalid UTF-8 data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto item = import_entries({manifest_entry(c.text)});
    if (c.message_start.empty()) {
      ASSERT_TRUE(item) << item.error();
      EXPECT_EQ(item->title, "t");
      // The accepted package is removed so that a later refused case can expect an empty folder.
      fs::remove_all(packages);
    } else {
      ASSERT_FALSE(item);
      EXPECT_THAT(item.error(), StartsWith(c.message_start));
      EXPECT_TRUE(fs::is_empty(packages));
    }
  }
}

TEST_F(PackageReader, MissingFieldMessageNamesItsPosition) {
  const auto item = import_entries({manifest_entry(R"({"formatVersion":1})")});
  ASSERT_FALSE(item);
  EXPECT_THAT(item.error(), HasSubstr("line 1 column"));
}

TEST_F(PackageReader, BuildsTheItemFromTheManifest) {
  // The variant and scene files named here are not in the archive. Their paths are still resolved
  // against the package folder, so an import does not prove that those files exist.
  const std::string manifest = R"({
  "formatVersion": 1, "title": "Beach", "kind": "video", "width": 3840, "height": 2160,
  "durationMs": 12000, "codec": "h264", "fps": 29.97, "tags": ["sea", "sun"],
  "entryFile": "media/beach.mp4", "previewFile": "preview.png",
  "variants": [{"label": "1080P", "width": 1920, "height": 1080, "file": "variants/0_b.mp4",
                "codec": "hevc"}],
  "shader": {"preset": "waves"},
  "scene": {"backgroundImage": "assets/bg_sky.png",
            "layers": [{"imagePath": "assets/layer_0_a.png"}, {"depth": 0.2}]}
})";
  const auto item = import_entries({{.name = "media/beach.mp4", .data = "movie"},
                                    {.name = "preview.png", .data = "png!"},
                                    manifest_entry(manifest)});
  ASSERT_TRUE(item) << item.error();
  // The id has the form of a version 4 UUID: the third group starts with 4 and the fourth with 8,
  // 9, a or b.
  EXPECT_TRUE(std::regex_match(
      item->id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  const fs::path folder = packages / item->id;
  EXPECT_EQ(item->title, "Beach");
  EXPECT_EQ(item->kind, WallpaperKind::Video);
  EXPECT_EQ(item->path, (folder / "media" / "beach.mp4").string());
  EXPECT_EQ(item->width, 3840u);
  EXPECT_EQ(item->height, 2160u);
  EXPECT_EQ(item->durationMs, 12000u);
  EXPECT_EQ(item->codec, "h264");
  EXPECT_EQ(item->fps, 29.97f);
  EXPECT_EQ(item->tags, (std::vector<std::string>{"sea", "sun"}));
  // The time is written with a +00:00 offset, and its fraction is absent or has 3, 6 or 9 digits.
  EXPECT_TRUE(std::regex_match(
      item->addedAt,
      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")));
  // The preview is copied out of the package into thumbs under the item's id, and the item points
  // to that copy.
  const fs::path thumbnail = thumbs / (item->id + ".png");
  EXPECT_EQ(item->thumbnail, thumbnail.string());
  EXPECT_EQ(read_file(thumbnail), "png!");
  EXPECT_FALSE(item->favorite);
  EXPECT_FALSE(item->builtin);
  ASSERT_EQ(item->variants.size(), 1u);
  EXPECT_EQ(item->variants[0], (MediaVariant{.label = "1080P",
                                             .width = 1920,
                                             .height = 1080,
                                             .path = (folder / "variants/0_b.mp4").string(),
                                             .codec = "hevc"}));
  ASSERT_TRUE(item->shader);
  EXPECT_EQ(item->shader->preset, "waves");
  // The manifest sets only the preset, so the other shader members keep their defaults.
  EXPECT_EQ(item->shader->speed, ShaderConfig{}.speed);
  ASSERT_TRUE(item->scene);
  EXPECT_EQ(item->scene->backgroundImage, (folder / "assets/bg_sky.png").string());
  ASSERT_EQ(item->scene->layers.size(), 2u);
  EXPECT_EQ(item->scene->layers[0].imagePath, (folder / "assets/layer_0_a.png").string());
  // A layer without an image stays without one, and does not get the bare package folder as its
  // path.
  EXPECT_EQ(item->scene->layers[1].imagePath, std::nullopt);
  EXPECT_EQ(item->scene->layers[1].depth, 0.2f);
  EXPECT_EQ(item->adjustments, WallpaperAdjustments{});
  EXPECT_EQ(item->lastUsedAt, std::nullopt);
}

TEST_F(PackageReader, PathsComeFromTheManifestAlone) {
  const auto bare = import_entries({manifest_entry()});
  ASSERT_TRUE(bare) << bare.error();
  // Without an entryFile the path is empty, even though the package folder exists.
  EXPECT_EQ(bare->path, "");
  EXPECT_EQ(bare->thumbnail, std::nullopt);
  EXPECT_TRUE(bare->tags.empty());
  EXPECT_TRUE(bare->variants.empty());

  const auto absent = import_entries(
      {manifest_entry(R"({"formatVersion":1,"title":"t","kind":"video","width":1,"height":1,)"
                      R"("entryFile":"media/none.mp4","previewFile":"none.png"})")});
  ASSERT_TRUE(absent) << absent.error();
  // The two missing files are treated differently: the entry path is kept although nothing is
  // there, while a preview that was not unpacked leaves the thumbnail unset.
  EXPECT_EQ(absent->path, (packages / absent->id / "media/none.mp4").string());
  EXPECT_EQ(absent->thumbnail, std::nullopt);
  EXPECT_FALSE(fs::exists(thumbs / (absent->id + ".png")));
}

TEST_F(PackageReader, RefusesHostilePathsInTheManifest) {
  // The head is left open and ends in a comma, and each case adds its members and the closing
  // brace. It names a preview that exists, so that a thumbnail left behind by a refusal would show
  // up.
  const std::string head = R"({"formatVersion":1,"title":"t","kind":"scene","width":1,"height":1,)"
                           R"("previewFile":"preview.png",)";
  struct Case {
    std::string members;
    std::string message;
  };
  // The manifest's paths follow the same rules and give the same messages as entry names,
  // including those nested in variants and scene layers.
  const std::vector<Case> cases = {
      {R"("entryFile":"../../etc/passwd")", "壁纸包包含非法路径穿越: ../../etc/passwd"},
      {R"("entryFile":"./")", "壁纸包条目路径为空"},
      {R"("variants":[{"label":"l","width":1,"height":1,"file":"/abs.mp4"}])",
       "壁纸包包含非法绝对路径: /abs.mp4"},
      {R"("scene":{"backgroundImage":"/home/u/bg.png"})", "壁纸包包含非法绝对路径: /home/u/bg.png"},
      {R"("scene":{"layers":[{"imagePath":"ok.png"},{"imagePath":"a/../../b"}]})",
       "壁纸包包含非法路径穿越: a/../../b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    expect_refused(import_entries({{.name = "preview.png", .data = "png"},
                                   manifest_entry(head + c.members + "}")}),
                   c.message);
    EXPECT_TRUE(!fs::exists(thumbs) || fs::is_empty(thumbs)) << "no thumbnail for a refusal";
  }
  // The preview path is held to the same rules. An absolute one is refused outright, not treated
  // as a missing preview.
  const auto preview = import_entries(
      {manifest_entry(R"({"formatVersion":1,"title":"t","kind":"scene","width":1,"height":1,)"
                      R"("previewFile":"/etc/passwd"})")});
  expect_refused(preview, "壁纸包包含非法绝对路径: /etc/passwd");
}

TEST_F(PackageReader, FolderFailuresAreReportedAndCleanedUp) {
  // A regular file stands where a parent folder is needed, so creating anything below it fails
  // with "Not a directory".
  write_file(dir / "file", "x");
  write_zip(lfp, {{.name = "preview.png", .data = "png"},
                  manifest_entry(R"({"formatVersion":1,"title":"t","kind":"image","width":1,)"
                                 R"("height":1,"previewFile":"preview.png"})")});
  const auto no_packages_now = import_package(lfp, dir / "file" / "packages", thumbs);
  ASSERT_FALSE(no_packages_now);
  EXPECT_EQ(no_packages_now.error(), "Not a directory");

  // This failure comes after the package was unpacked, because the preview can be copied only
  // then. The finished package folder must be removed again.
  const auto no_thumbs = import_package(lfp, packages, dir / "file" / "thumbs");
  ASSERT_FALSE(no_thumbs);
  EXPECT_EQ(no_thumbs.error(), "Not a directory");
  EXPECT_TRUE(fs::is_empty(packages));
}

TEST_F(PackageReader, ImportingTwiceGivesTwoItems) {
  write_zip(lfp, {{.name = "media/a.mp4", .data = "a"}, manifest_entry()});
  const auto first = import();
  const auto second = import();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->id, second->id);
  // The id is new for each import and does not depend on the archive, so importing the same file
  // again adds a second package and leaves the first in place.
  EXPECT_EQ(lf::testing::names_in(packages), (std::set<std::string>{first->id, second->id}));
}

TEST_F(PackageReader, RoundTripsAnExportedItem) {
  const fs::path source = dir / "src";
  write_file(source / "夏日 海滩.mp4", "video bytes");
  write_file(source / "thumb.jpg", "jpeg bytes");
  write_file(source / "v720.mp4", "variant bytes");
  write_file(source / "bg.png", "background");
  write_file(source / "l1.png", "layer");
  WallpaperItem item{.id = "w1",
                     .title = "夏日",
                     .path = (source / "夏日 海滩.mp4").string(),
                     .kind = WallpaperKind::Video,
                     .width = 1280,
                     .height = 720,
                     .durationMs = 5000,
                     .codec = "h264",
                     .fps = 24.0f,
                     .addedAt = "2020-01-01T00:00:00+00:00",
                     .thumbnail = (source / "thumb.jpg").string(),
                     .tags = {"a"},
                     .favorite = true};
  // The first variant points to a file that was never written. The exporter leaves it out, so only
  // 720P is expected after the import.
  item.variants = {
      {.label = "gone", .path = (source / "gone.mp4").string()},
      {.label = "720P", .width = 1280, .height = 720, .path = (source / "v720.mp4").string()}};
  SceneConfig scene;
  scene.backgroundImage = (source / "bg.png").string();
  scene.layers = {SceneLayer{.imagePath = (source / "l1.png").string(), .depth = 0.3f}};
  item.scene = scene;
  // The exporter picks the item out of the list by its id and writes the archive that import then
  // reads.
  ASSERT_TRUE(export_library_item({item}, "w1", lfp));

  const auto imported = import();
  ASSERT_TRUE(imported) << imported.error();
  const fs::path folder = packages / imported->id;
  EXPECT_EQ(imported->title, "夏日");
  // The exporter replaces each character outside its plain set with one underscore: four Chinese
  // characters and a space give five, and the extension is kept.
  EXPECT_EQ(imported->path, (folder / "media" / "_____.mp4").string());
  EXPECT_EQ(read_file(imported->path), "video bytes");
  EXPECT_EQ(read_file(*imported->thumbnail), "jpeg bytes");
  EXPECT_EQ(imported->durationMs, 5000u);
  EXPECT_EQ(imported->fps, 24.0f);
  EXPECT_EQ(imported->tags, item.tags);
  // The favourite mark does not travel with the package, although the exported item had it set.
  EXPECT_FALSE(imported->favorite);
  ASSERT_EQ(imported->variants.size(), 1u);
  EXPECT_EQ(imported->variants[0].label, "720P");
  EXPECT_EQ(read_file(imported->variants[0].path), "variant bytes");
  ASSERT_TRUE(imported->scene);
  EXPECT_EQ(read_file(*imported->scene->backgroundImage), "background");
  EXPECT_EQ(read_file(*imported->scene->layers.at(0).imagePath), "layer");
  EXPECT_EQ(imported->scene->layers[0].depth, 0.3f);
}

TEST_F(PackageReader, ExportedSceneWithMissingBackgroundImportsWithoutIt) {
  WallpaperItem item{.id = "s", .title = "scene", .kind = WallpaperKind::Scene};
  SceneConfig scene;
  // Neither image exists, yet the export succeeds.
  scene.backgroundImage = (dir / "gone" / "bg.png").string();
  scene.layers = {SceneLayer{.imagePath = (dir / "gone" / "layer.png").string()}};
  item.scene = scene;
  ASSERT_TRUE(export_package(item, lfp));
  const auto imported = import();
  ASSERT_TRUE(imported) << imported.error();
  ASSERT_TRUE(imported->scene);
  // The missing images come back as absent values and not as paths into the new package folder,
  // while the layer itself is kept.
  EXPECT_EQ(imported->scene->backgroundImage, std::nullopt);
  EXPECT_EQ(imported->scene->layers.at(0).imagePath, std::nullopt);
}

}  // namespace
}  // namespace lf
