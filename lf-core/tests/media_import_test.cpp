/*
 * Runs wallpaper imports and library scans on real files in a temporary folder, then compares the
 * returned batch with the stored config and with what lies on disk. A path passes through kind
 * detection, a check against known paths, an optional copy into the library, probing, thumbnailing
 * and one save for the batch. Each path ends up added, skipped or listed as an error, and a bad
 * path does not stop the ones after it. The fixture makes its two sample files once for the suite,
 * while each test gets its own library, store and id counter.
 */
#include "library/media_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/media_sniff.h"
#include "library/package_writer.h"
#include "support/bounded_child.h"
#include "support/library_items.h"
#include "support/media_clips.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using testing::item_of;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(KindFromExtension, MapsKnownExtensionsInAnyCase) {
  struct Case {
    const char* name;
    std::optional<WallpaperKind> kind;
    bool package = false;
  };
  // Only the last suffix of the last path component counts: "w.lfp.zip" is no package and
  // "dir.mp4/file" has no extension. A leading dot starts a hidden name, so ".mp4" has none
  // either.
  const Case cases[] = {
      {"clip.mp4", WallpaperKind::Video},
      {"clip.MP4", WallpaperKind::Video},
      {"a.b.webm", WallpaperKind::Video},
      {"x.MkV", WallpaperKind::Video},
      {"p.jpeg", WallpaperKind::Image},
      {"p.JXR", WallpaperKind::Image},
      {"p.webp", WallpaperKind::Image},
      {"page.htm", WallpaperKind::Web},
      {"page.HTML", WallpaperKind::Web},
      {"photo.gif", std::nullopt},
      {"noext", std::nullopt},
      {".mp4", std::nullopt},
      {"trailing.", std::nullopt},
      {"w.lfp", std::nullopt, true},
      {"W.LFP", std::nullopt, true},
      {"w.lfp.zip", std::nullopt},
      {"bad.\xff\xfe", std::nullopt},
      {"dir.mp4/file", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both functions see each name, so the rows also show that a package has no media kind and
    // that a media file is not taken for a package.
    EXPECT_EQ(kind_from_extension(c.name), c.kind) << c.name;
    EXPECT_EQ(is_package_path(c.name), c.package) << c.name;
  }
}

TEST(CanonicalPathText, ResolvesLinksAndKeepsUnresolvableText) {
  TempDir t;
  write_file(t / "real.mp4", "x");
  fs::create_directories(t / "sub");
  fs::create_symlink(t / "real.mp4", t / "link.mp4");
  EXPECT_EQ(canonical_path_text(t / "link.mp4"), (t / "real.mp4").string());
  EXPECT_EQ(canonical_path_text(t / "sub" / ".." / "real.mp4"), (t / "real.mp4").string());
  // A path that cannot be resolved comes back as it was given, still relative, instead of as an
  // error.
  EXPECT_EQ(canonical_path_text("relative/missing.mp4"), "relative/missing.mp4");
  // The byte 0xFF cannot occur in UTF-8 and is replaced by U+FFFD, so the returned text is valid
  // UTF-8 even for such a name.
  EXPECT_EQ(canonical_path_text("/no/such/\xff.mp4"), "/no/such/\xEF\xBF\xBD.mp4");
}

class MediaImport : public ::testing::Test {
 protected:
  // The sample files are shared by all tests of the suite and must not be changed; a test that
  // needs another name or place uses copy_of. Their sizes, 640x360 and 800x600, are the base of
  // the expected probe and thumbnail numbers.
  static void SetUpTestSuite() {
    clips_ = std::make_unique<TempDir>("lf-import-clips");
    ASSERT_TRUE(testing::make_clip(*clips_ / "clip.mp4", 640, 360));
    ASSERT_TRUE(testing::make_picture(*clips_ / "photo.png", 800, 600));
  }
  static void TearDownTestSuite() { clips_.reset(); }

  MediaImport() {
    folders.xdg_data_home = (t / "data").string();
    folders.executable = t / "bin" / "lumiframe";
    fs::create_directories(t / "bin");
    fs::create_directories(t / "tmp");
    // The library folder is set apart from the app data folder, so config writes never show up
    // among the media. EXPECT is used because ASSERT returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(store.update_config(
        [&](Config& config) { config.settings.wallpaperDir = library().string(); }));
  }

  fs::path library() const { return t / "lib"; }
  static fs::path clip() { return *clips_ / "clip.mp4"; }
  static fs::path photo() { return *clips_ / "photo.png"; }

  // Copies a clip into the test folder under another name.
  fs::path copy_of(const fs::path& source, const fs::path& name) const {
    const fs::path target = t / name;
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
  }

  // Each call builds a fresh environment, but the id lambda holds a copy of the shared pointer, so
  // the numbering runs on: a batch that ends at id-2 is followed by id-3.
  ImportEnvironment environment() const {
    return ImportEnvironment{.folders = folders,
                             .store = store,
                             .new_id = [n = ids_made] { return "id-" + std::to_string(++*n); },
                             .thumbnails = ThumbnailOptions{.temp_root = t / "tmp"}};
  }

  ImportResult import(const std::vector<std::string>& paths) {
    auto result = import_files_blocking(paths, environment());
    // On failure the error is reported and an empty result returned, so the test runs on. Tests
    // that expect a failed batch, or need another environment, call import_files_blocking
    // directly.
    EXPECT_TRUE(result) << result.error();
    return result ? std::move(result).value() : ImportResult{};
  }

  std::vector<WallpaperItem> stored_user_items() const {
    std::vector<WallpaperItem> items;
    // Built-in items are left out so that the counts and comparisons cover only what a test
    // stored.
    for (const WallpaperItem& item : store.load_config().wallpapers) {
      if (!item.builtin) items.push_back(item);
    }
    return items;
  }

  // Held by pointer so that the folder can be made in SetUpTestSuite and released in
  // TearDownTestSuite, not during static construction and destruction.
  static inline std::unique_ptr<TempDir> clips_;
  std::shared_ptr<int> ids_made = std::make_shared<int>(0);  // ids stay unique across batches
  TempDir t{"lf-import"};
  FolderEnvironment folders;
  ConfigStore store{t / "data" / "Lumiframe"};
};

TEST_F(MediaImport, CopiesProbesAndThumbnailsVideosAndImages) {
  const ImportResult result = import({clip().string(), photo().string()});
  ASSERT_EQ(result.added.size(), 2u);
  EXPECT_EQ(result.skipped, 0u);
  EXPECT_TRUE(result.errors.empty());

  const WallpaperItem& video = result.added[0];
  EXPECT_EQ(video.id, "id-1");
  EXPECT_EQ(video.title, "clip");
  EXPECT_EQ(video.kind, WallpaperKind::Video);
  EXPECT_EQ(video.path, (library() / "media" / "clip.mp4").string());
  EXPECT_EQ(read_file(video.path), read_file(clip()));
  EXPECT_EQ(video.width, 640u);
  EXPECT_EQ(video.height, 360u);
  EXPECT_EQ(video.codec, "H.264");
  EXPECT_TRUE(video.durationMs.has_value());
  EXPECT_TRUE(video.tags.empty());
  EXPECT_FALSE(video.favorite || video.builtin);
  EXPECT_TRUE(video.addedAt.ends_with("+00:00")) << video.addedAt;

  const WallpaperItem& image = result.added[1];
  EXPECT_EQ(image.kind, WallpaperKind::Image);
  EXPECT_EQ(image.width, 800u);
  EXPECT_EQ(image.height, 600u);

  // Thumbnails: PNGs of at most 480 px on the longest side, named by the item id.
  struct Want {
    const WallpaperItem* item;
    std::uint32_t width, height;
  };
  // The longest side shrinks to 480 and the other follows the same ratio: 640x360 times 0.75 is
  // 480x270, and 800x600 times 0.6 is 480x360.
  for (const auto& [item, width, height] : {Want{&video, 480, 270}, Want{&image, 480, 360}}) {
    ASSERT_TRUE(item->thumbnail.has_value()) << item->id;
    EXPECT_EQ(*item->thumbnail, (library() / "thumbs" / (item->id + ".png")).string());
    const auto probe = sniff_media(*item->thumbnail);
    ASSERT_TRUE(probe) << probe.error();
    EXPECT_EQ(probe->codec, "PNG");
    EXPECT_EQ(probe->width, width);
    EXPECT_EQ(probe->height, height);
  }
  // The batch's own temporary folder is gone.
  EXPECT_TRUE(testing::names_in(t / "tmp").empty());

  // Stored items must equal the returned ones field by field and in the same order.
  EXPECT_EQ(stored_user_items(), result.added);
  EXPECT_EQ(result.config.wallpapers, store.load_config().wallpapers);
}

TEST_F(MediaImport, KnownPathsAreSkippedWithinAndAcrossBatches) {
  const fs::path page = t / "page.html";
  write_file(page, "<html></html>");
  fs::create_symlink(page, t / "alias.html");
  // The second mention and the symlink both resolve to the page added first, which gives one added
  // and two skipped.
  const ImportResult first = import({page.string(), page.string(), (t / "alias.html").string()});
  EXPECT_EQ(first.added.size(), 1u);
  EXPECT_EQ(first.skipped, 2u);

  const ImportResult second = import({page.string(), clip().string(), clip().string()});
  EXPECT_EQ(second.skipped, 2u);  // the page, and the clip's second mention
  ASSERT_EQ(second.added.size(), 1u);
  // Importing the copy itself finds it known too.
  const ImportResult third = import({second.added[0].path, clip().string()});
  // The clip's own path was never stored, only that of its copy. It counts as known because the
  // import finds that copy again by name and content and arrives at a stored path.
  EXPECT_TRUE(third.added.empty());
  EXPECT_EQ(third.skipped, 2u);
  EXPECT_EQ(stored_user_items().size(), 2u);
}

TEST_F(MediaImport, PerPathFailuresAreCollectedInOrder) {
  write_file(t / "photo.gif", "GIF89a");
  // A plain file in this place makes creating the media folder fail, so the clip, although
  // readable, fails at the copy step.
  write_file(library() / "media", "a file where the media folder belongs");
  const std::string gif = (t / "photo.gif").string();
  const std::string missing = (t / "gone.mp4").string();
  const std::string broken_package = (t / "broken.LFP").string();
  write_file(broken_package, "not a zip");

  const ImportResult result = import({gif, missing, clip().string(), broken_package});
  EXPECT_TRUE(result.added.empty());
  ASSERT_EQ(result.errors.size(), 4u);
  // The unsupported and missing cases put the message before the path; the later stages put the
  // path first and then the cause.
  EXPECT_EQ(result.errors[0], "不支持的文件格式: " + gif);
  EXPECT_EQ(result.errors[1], "文件不存在: " + missing);
  EXPECT_TRUE(result.errors[2].starts_with(clip().string() + ": 创建媒体目录失败: "))
      << result.errors[2];
  EXPECT_TRUE(result.errors[3].starts_with(broken_package + ": ")) << result.errors[3];
  // The 2 covers the ": " after the path, so the check asks for some text behind it.
  EXPECT_GT(result.errors[3].size(), broken_package.size() + 2);
}

TEST_F(MediaImport, FifosDevicesAndFoldersFailAtOnceAndTheBatchGoesOn) {
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. An import
  // that opened or read these like ordinary files would hang, hence the bounded child below.
  ASSERT_EQ(::mkfifo((t / "pipe.lfp").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((t / "pipe.mp4").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", t / "zero.png");
  fs::create_directory(t / "folder.jpg");
  const std::vector<std::string> paths = {(t / "pipe.lfp").string(), (t / "pipe.mp4").string(),
                                          (t / "zero.png").string(), (t / "folder.jpg").string()};
  // The .lfp name goes to the package reader and gets its message, the other three get the media
  // one. The errors stand in input order, and the last line counts the one good file.
  const std::string expected = paths[0] + ": 无法打开壁纸包: Invalid argument\n" + paths[1] +
                               ": 无法打开文件: Invalid argument\n" + paths[2] +
                               ": 无法打开文件: Invalid argument\n" + paths[3] +
                               ": 无法打开文件: Is a directory\n1 added";
  // The answer must be the same whether files are copied into the library or used in place.
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copied on import" : "used in place");
    ASSERT_TRUE(store.update_config([&](Config& config) {
      config.settings.copyOnImport = copy;
      // Without this the photo stored in the first round would be known in the second and skipped,
      // giving "0 added".
      config.wallpapers.clear();
    }));
    const auto answer = testing::run_in_bounded_child([&] {
      std::vector<std::string> batch = paths;
      // The good file comes last, so "1 added" shows that the four failures before it did not end
      // the batch.
      batch.push_back(photo().string());
      auto result = import_files_blocking(batch, environment());
      if (!result) return result.error();
      std::string text;
      for (const std::string& error : result->errors)
        text += error + "\n";
      return text + std::to_string(result->added.size()) + " added";
    });
    EXPECT_EQ(answer, expected);
  }
  EXPECT_TRUE(fs::is_fifo(t / "pipe.mp4"));
}

TEST_F(MediaImport, AnEmptyListWritesNothing) {
  // The fixture's constructor has already written a config. It is removed so that any write by the
  // empty import would bring the file back.
  fs::remove(store.config_path());
  const ImportResult result = import({});
  EXPECT_TRUE(result.added.empty());
  EXPECT_EQ(result.skipped, 0u);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_FALSE(fs::exists(store.config_path()));
  EXPECT_EQ(result.config.wallpapers, store.load_config().wallpapers);
}

TEST_F(MediaImport, CopiesOnlyMediaFromOutsideTheLibraryWhenAsked) {
  // The clip lies inside the library but not in its media folder, and even so it is used where it
  // is.
  const fs::path inside = copy_of(clip(), "lib/own/inside.mp4");
  const fs::path page = t / "page.htm";
  write_file(page, "<p>hi</p>");
  // Copying is on here, yet the page keeps its outside path, since web items are not copied.
  ImportResult result = import({inside.string(), page.string()});
  ASSERT_EQ(result.added.size(), 2u);
  EXPECT_EQ(result.added[0].path, inside.string());
  const WallpaperItem& web = result.added[1];
  EXPECT_EQ(web.path, page.string());
  EXPECT_EQ(web.kind, WallpaperKind::Web);
  // A page has no size of its own to probe, so web items get fixed values: 3840x2160, "HTML" and
  // 60 fps.
  EXPECT_EQ(web.width, 3840u);
  EXPECT_EQ(web.height, 2160u);
  EXPECT_EQ(web.codec, "HTML");
  EXPECT_EQ(web.fps, 60.0f);
  EXPECT_FALSE(web.durationMs || web.thumbnail);

  // With copying off, the photo is stored under its path outside the library, and no copy appears
  // in the media folder.
  ASSERT_TRUE(store.update_config([](Config& config) { config.settings.copyOnImport = false; }));
  result = import({photo().string()});
  ASSERT_EQ(result.added.size(), 1u);
  EXPECT_EQ(result.added[0].path, photo().string());
  EXPECT_FALSE(fs::exists(library() / "media" / "photo.png"));
}

TEST_F(MediaImport, ReusesAnEarlierCopyOnlyWhenItsContentMatches) {
  // Same name, other size: a numbered copy.
  write_file(library() / "media" / "clip.mp4", "smaller");
  ImportResult result = import({clip().string()});
  ASSERT_EQ(result.added.size(), 1u);
  EXPECT_EQ(result.added[0].path, (library() / "media" / "clip_1.mp4").string());
  // The title comes from the name of the copy, not from the source, which is still called
  // clip.mp4.
  EXPECT_EQ(result.added[0].title, "clip_1");

  // Same size and content under the first free-or-matching name: reused, nothing copied.
  const fs::path other_source = copy_of(clip(), "elsewhere/clip.mp4");
  // Forgets the stored items but leaves the files on disk. Otherwise clip_1.mp4 would be a known
  // path and the import would skip it instead of reusing it.
  ASSERT_TRUE(store.update_config([](Config& config) {
    std::erase_if(config.wallpapers, [](const WallpaperItem& w) { return !w.builtin; });
  }));
  // The search goes from clip.mp4, which has another size, to clip_1.mp4, which matches and is
  // taken, so it never gets to clip_2.mp4.
  result = import({other_source.string()});
  ASSERT_EQ(result.added.size(), 1u);
  EXPECT_EQ(result.added[0].path, (library() / "media" / "clip_1.mp4").string());
  EXPECT_FALSE(fs::exists(library() / "media" / "clip_2.mp4"));

  // Same size, other content: not taken for the same file.
  std::string altered = read_file(clip());
  // Flips bits of one byte in the middle, so the size, the start and the end all still match, and
  // only a comparison of the whole content tells the files apart.
  altered[altered.size() / 2] ^= 0x55;
  const fs::path look_alike = t / "other" / "clip.mp4";
  write_file(look_alike, altered);
  result = import({look_alike.string()});
  ASSERT_EQ(result.added.size(), 1u);
  // clip.mp4 differs in size and clip_1.mp4 in that one byte, which leaves clip_2.mp4 as the first
  // free name.
  EXPECT_EQ(result.added[0].path, (library() / "media" / "clip_2.mp4").string());
  EXPECT_EQ(read_file(library() / "media" / "clip_2.mp4"), altered);
}

TEST_F(MediaImport, WithoutFfmpegAVideoHasNoThumbnailAndNoError) {
  fs::create_directories(t / "empty-path");
  ImportEnvironment env = environment();
  // The search path holds a single empty folder, so no ffmpeg can be found.
  env.thumbnails.search_path = (t / "empty-path").string();
  write_file(t / "junk.png", "not a picture");
  auto result = import_files_blocking({clip().string(), (t / "junk.png").string()}, env);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->added.size(), 2u);
  EXPECT_TRUE(result->errors.empty());
  EXPECT_FALSE(result->added[0].thumbnail.has_value());
  EXPECT_EQ(result->added[0].width, 640u);  // the probe needs no ffmpeg
  // The kind comes from the extension, so unreadable content still makes an item, with width 0 and
  // no thumbnail, rather than an error.
  const WallpaperItem& junk = result->added[1];
  EXPECT_FALSE(junk.thumbnail.has_value());
  EXPECT_EQ(junk.width, 0u);
  EXPECT_TRUE(testing::names_in(library() / "thumbs").empty());
}

TEST_F(MediaImport, APackageWhosePathIsKnownIsSkipped) {
  const fs::path package = t / "known.lfp";
  // These bytes are no valid package. An attempt to read them would leave an error, so the empty
  // error list shows that the path check comes first.
  write_file(package, "zip bytes");
  ASSERT_TRUE(store.update_config(
      [&](Config& config) { config.wallpapers.push_back(item_of("p", package.string())); }));
  const ImportResult result = import({package.string()});
  EXPECT_EQ(result.skipped, 1u);
  EXPECT_TRUE(result.errors.empty());
}

TEST_F(MediaImport, PackagesGoThroughThePackageReader) {
  const fs::path package = t / "exported.LFP";
  ASSERT_TRUE(export_package(item_of("w", clip().string()), package));
  // The stored path will be the unpacked file, not the package, yet the second mention of the
  // package in the same batch must count as skipped.
  ImportResult result = import({package.string(), package.string()});
  ASSERT_EQ(result.added.size(), 1u) << (result.errors.empty() ? "" : result.errors[0]);
  EXPECT_EQ(result.skipped, 1u);
  // A copy, not a reference, because result is overwritten further down while item is still in
  // use.
  const WallpaperItem item = result.added[0];
  // The item gets a new id on import, so the one it was exported with cannot clash with the
  // library.
  EXPECT_NE(item.id, "w");
  EXPECT_TRUE(path_is_within(item.path, library() / "packages")) << item.path;
  EXPECT_EQ(read_file(item.path), read_file(clip()));
  EXPECT_EQ(stored_user_items(), result.added);

  // Later batches know the unpacked file.
  result = import({item.path});
  EXPECT_TRUE(result.added.empty());
  EXPECT_EQ(result.skipped, 1u);
}

TEST_F(MediaImport, ASaveFailureFailsTheBatch) {
  write_file(t / "plain", "x");
  FolderEnvironment broken = folders;
  broken.xdg_data_home = (t / "plain" / "data").string();
  // A page needs no copy, so nothing before the save depends on the blocked data folder and the
  // save is what fails.
  write_file(t / "page.html", "<p></p>");
  ImportEnvironment env = environment();
  env.folders = broken;
  env.store = ConfigStore(app_data_dir(broken));
  const auto result = import_files_blocking({(t / "page.html").string()}, env);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("保存壁纸库失败: IO error: ")) << result.error();
}

TEST_F(MediaImport, TheSaveMergesIntoTheStoredLibrary) {
  write_file(t / "a.html", "a");
  // The folder has to exist, or "x/.." could not be resolved and n1 would not be seen as a.html.
  fs::create_directories(t / "x");
  ASSERT_TRUE(store.update_config([&](Config& config) {
    config.wallpapers.push_back(item_of("stored", (t / "a.html").string()));
  }));
  // Passes items directly to the merge, as if the library had changed since they were made. Of the
  // six, "stored" and n1 repeat the stored item by id and by path, and n3 repeats n2.
  const std::vector<WallpaperItem> added = {
      item_of("stored", "/elsewhere.html"),                 // same id
      item_of("n1", (t / "x" / ".." / "a.html").string()),  // same canonical path
      item_of("n2", "/new.html"),
      item_of("n3", "/new.html"),  // same path as an item added just before
      item_of("n4", ""),
      item_of("n5", ""),
  };
  auto written = store_imported_items(added, store);
  ASSERT_TRUE(written) << written.error();
  std::vector<std::string> ids;
  for (const WallpaperItem& item : written->wallpapers) {
    if (!item.builtin) ids.push_back(item.id);
  }
  // Empty paths are not compared with each other, so both n4 and n5 stay.
  EXPECT_EQ(ids, (std::vector<std::string>{"stored", "n2", "n4", "n5"}));
  EXPECT_EQ(store.load_config().wallpapers, written->wallpapers);
}

TEST_F(MediaImport, ScanListsTheLibraryFoldersAndLeavesOutOwnExports) {
  write_file(library() / "top.mp4", "v");
  write_file(library() / "notes.txt", "t");
  write_file(library() / "deeper" / "hidden.mp4", "v");
  write_file(library() / "media" / "pic.JPG", "i");
  write_file(library() / "exports" / "item-1.lfp", "own export");
  write_file(library() / "exports" / "stranger.lfp", "someone's package");
  fs::create_directories(library() / "media" / "folder.mp4");
  fs::create_symlink(library() / "top.mp4", library() / "media" / "link.mp4");

  std::vector<std::string> files = scan_library_files(library(), {"item-1"});
  // Left out are the text file, hidden.mp4 in a folder that is not scanned, the folder named
  // folder.mp4, and the export whose name is in the given id list. The ranges below rely on this
  // count.
  ASSERT_EQ(files.size(), 4u);
  const std::vector<std::string> root_part(files.begin(), files.begin() + 1);
  EXPECT_EQ(root_part, (std::vector<std::string>{(library() / "top.mp4").string()}));
  // The order inside one folder is up to the file system, so only the two media entries are
  // sorted. The order of the folders themselves, root, media, exports, stays under test.
  std::sort(files.begin() + 1, files.begin() + 3);
  EXPECT_EQ(files, (std::vector<std::string>{(library() / "top.mp4").string(),
                                             (library() / "media" / "link.mp4").string(),
                                             (library() / "media" / "pic.JPG").string(),
                                             (library() / "exports" / "stranger.lfp").string()}));
}

TEST_F(MediaImport, ScanningTwiceFindsEverythingKnown) {
  // Both files are put into the library by hand, so the store knows nothing of them before the
  // first scan.
  copy_of(clip(), "lib/media/clip.mp4");
  copy_of(photo(), "lib/photo.png");
  const auto first = scan_wallpaper_dir_blocking(environment());
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->added.size(), 2u);
  EXPECT_TRUE(first->errors.empty());
  // Nothing was copied: both already lie in the library.
  EXPECT_EQ(testing::names_in(library() / "media"), (std::set<std::string>{"clip.mp4"}));

  const auto second = scan_wallpaper_dir_blocking(environment());
  ASSERT_TRUE(second) << second.error();
  EXPECT_TRUE(second->added.empty());
  EXPECT_EQ(second->skipped, 2u);
  EXPECT_EQ(stored_user_items().size(), 2u);
}

}  // namespace
}  // namespace lf
