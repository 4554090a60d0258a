/*
 * Checks the report on the wallpaper folder and the move of that folder to another place, on real
 * files in a temporary directory. The fixture builds a context whose environment, store and file
 * mover all belong to that directory; a case writes files, saves a matching config, calls the
 * library and then compares files, stored config and result. A move has to keep these three in
 * step: files that moved, paths that point below the new root, and the stored setting. Failing
 * moves are checked for leaving the config text as it was.
 */
#include "library/library_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/codec.h"
#include "store/builtin_catalog.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::exists_entry;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

// Every error text of a failed move that is checked below starts with this.
constexpr std::string_view kSaveFailed = "保存壁纸存储路径失败: ";

// Sorted, because directory order is unspecified. A missing folder yields an empty list, as the
// error code overload then returns the end iterator instead of throwing.
std::vector<std::string> package_names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> expected_package_names() {
  std::vector<std::string> names;
  for (const WallpaperItem& item : builtin_wallpapers())
    names.push_back(sanitize_file_name(item.title, item.id) + ".lfp");
  std::sort(names.begin(), names.end());
  return names;
}

// The kind stays at its default, and the file at the path need not exist.
WallpaperItem video_item(std::string id, const fs::path& path) {
  WallpaperItem item;
  item.id = std::move(id);
  item.title = item.id;
  item.path = path.string();
  return item;
}

// A temporary world: the executable in app/, the data folder in data/, a library of user
// items in old/, and the store of that data folder.
class LibraryFolderTest : public ::testing::Test {
 protected:
  // The context is built from the temporary directory, so tmp has to be declared before it.
  LibraryFolderTest() : context(LibraryFolderContext::of_environment(make_env(tmp))) {}

  // The default library lies beside the executable, which is only a path here and is not created.
  // The data home is inside the directory too, so the user's own folders are not touched.
  static FolderEnvironment make_env(const TempDir& tmp) {
    FolderEnvironment env;
    env.xdg_data_home = (tmp / "data").string();
    env.executable = tmp / "app" / "lumiframe";
    env.working_dir = tmp.path();
    return env;
  }

  fs::path default_root() const { return tmp / "app" / "wallpapers"; }
  fs::path old_root() const { return tmp / "old"; }
  fs::path new_root() const { return tmp / "new"; }
  fs::path config_path() const { return context.store.config_path(); }

  // Saves the given items along with the built-in ones. The assertion leaves only this helper when
  // it fails; the calling test goes on.
  void store_library(std::optional<std::string> wallpaper_dir, std::vector<WallpaperItem> items) {
    Config config;
    config.settings.wallpaperDir = std::move(wallpaper_dir);
    config.wallpapers = std::move(items);
    merge_builtin_wallpapers(config.wallpapers);
    ASSERT_TRUE(context.store.save_config_file(config));
  }

  // The usual library: media, a thumbnail, a variant, scene images, a top-level file and a
  // write probe, and one item whose file lies outside the library.
  void store_usual_library() {
    const fs::path o = old_root();
    for (const char* name : {"media/a.mp4", "media/bg.png", "media/layer.png", "media/sub/deep.mp4",
                             "thumbs/a.png", "variants/a-720.mp4", "a.mp4"}) {
      // Each file holds its own name, so reading it after a move shows that the right content
      // arrived at the right place.
      write_file(o / name, name);
    }
    write_file(o / ".lf_write_probe_12_34", "probe");
    WallpaperItem video = video_item("video", o / "media/a.mp4");
    video.thumbnail = (o / "thumbs/a.png").string();
    MediaVariant variant;
    variant.path = (o / "variants/a-720.mp4").string();
    video.variants.push_back(variant);
    WallpaperItem scene = video_item("scene", "");
    scene.kind = WallpaperKind::Scene;
    scene.scene = SceneConfig{};
    scene.scene->backgroundImage = (o / "media/bg.png").string();
    scene.scene->layers.push_back(SceneLayer{.imagePath = (o / "media/layer.png").string()});
    // A layer without an image, which has to come through the move still without one.
    scene.scene->layers.push_back(SceneLayer{});
    store_library(o.string(), {video, scene, video_item("outside", tmp / "elsewhere/c.mp4")});
  }

  // The result refers into the config, which must outlive it. An unknown id is recorded as a
  // failure and the first item is returned so that the test can continue; the list must not be
  // empty.
  const WallpaperItem& item_of(const Config& config, std::string_view id) {
    for (const WallpaperItem& item : config.wallpapers) {
      if (item.id == id) return item;
    }
    ADD_FAILURE() << "no item " << id;
    return config.wallpapers.front();
  }

  // Uses the fixture's context as it stands, so a test can replace context.mover before the call.
  Expected<WallpaperDirMoveResult, std::string> move(std::optional<std::string> to,
                                                     bool migrate_files) {
    return set_wallpaper_dir_blocking(to, migrate_files, context);
  }

  TempDir tmp{"lf-move"};
  LibraryFolderContext context;
};

TEST_F(LibraryFolderTest, StorageReportDescribesTheLibraryInUse) {
  const fs::path lib = tmp / "lib";
  // The sizes add up to 3 + 2 + 4 + 1 = 10 bytes in six files: the two empty ones count as files,
  // and so does the one inside the folder y.lfp.
  write_file(lib / "media/a.mp4", "abc");
  write_file(lib / "内置壁纸/x.lfp", "12");
  write_file(lib / "内置壁纸/x.LFP", "1234");
  write_file(lib / "内置壁纸/y.lfp/inside", "1");
  write_file(lib / "内置壁纸/.lfp", "");
  write_file(lib / "内置壁纸/z.lfpx", "");
  Settings settings;
  settings.wallpaperDir = lib.string();
  settings.copyOnImport = false;

  const WallpaperStorageInfo info = collect_storage_info(settings, context.env);

  const std::string l = lib.string();
  // Comparing the whole compact text pins the key names and their order as well as the values.
  const std::string expected =
      R"({"currentDir":")" + l + R"(","defaultDir":")" + default_root().string() +
      R"(","exeDir":")" + (tmp / "app").string() +
      R"(","isCustom":true,"fellBackFromExeDir":false,"copyOnImport":false,)"
      R"("builtinDir":")" +
      l + R"(/内置壁纸","mediaDir":")" + l + R"(/media","exportsDir":")" + l +
      R"(/exports","snapshotsDir":")" + l + R"(/snapshots","backupsDir":")" + l +
      R"(/backups","studioDir":")" + l +
      R"(/studio","fileCount":6,"totalBytes":10,)"
      R"("builtinCount":3})";
  EXPECT_EQ(json::to_text(info, json::Layout::Compact).value(), expected);
  // Only some of these folders existed before, so the report has to create the others.
  for (std::string_view sub : library_sub_dirs())
    EXPECT_TRUE(fs::is_directory(lib / sub)) << sub;
}

TEST_F(LibraryFolderTest, StorageReportIsCustomWheneverAFolderIsConfigured) {
  // A regular file, below which no folder can be created.
  write_file(tmp / "file", "not a folder");
  struct Case {
    std::optional<std::string> setting;
    bool is_custom;
    fs::path current;
  } cases[] = {
      {std::nullopt, false, default_root()},
      {" \t\u3000", false, default_root()},
      {(tmp / "file/sub").string(), true, default_root()},  // unusable: falls back
      {"  " + (tmp / "lib").string() + "\n", true, tmp / "lib"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.wallpaperDir = c.setting;
    const WallpaperStorageInfo info = collect_storage_info(settings, context.env);
    EXPECT_EQ(info.isCustom, c.is_custom) << c.setting.value_or("none");
    EXPECT_EQ(info.currentDir, c.current.string()) << c.setting.value_or("none");
  }
}

TEST_F(LibraryFolderTest, StorageReportFlagsADefaultThatFellBack) {
  // With a regular file in the executable's path, the folder beside it cannot be created, and the
  // default moves to the data home.
  write_file(tmp / "blocker", "x");
  FolderEnvironment env = context.env;
  env.executable = tmp / "blocker" / "bin" / "lumiframe";
  const WallpaperStorageInfo info = collect_storage_info(Settings{}, env);
  EXPECT_TRUE(info.fellBackFromExeDir);
  EXPECT_EQ(info.defaultDir, (tmp / "data/Lumiframe/wallpapers").string());
  EXPECT_EQ(info.currentDir, info.defaultDir);
}

TEST_F(LibraryFolderTest, StorageInfoWritesMissingPackagesAndStoresTheirPaths) {
  store_library(old_root().string(), {});
  const WallpaperStorageInfo info = get_wallpaper_storage_info_blocking(context);
  EXPECT_EQ(info.builtinCount, 10u);
  EXPECT_EQ(package_names(old_root() / "内置壁纸"), expected_package_names());
  // The config is read again from disk, which shows that the package paths were saved and not just
  // computed for the report.
  for (const WallpaperItem& item : context.store.load_config().wallpapers) {
    EXPECT_EQ(fs::path(item.path).parent_path(), old_root() / "内置壁纸") << item.id;
  }
  const std::string text = read_file(config_path());
  EXPECT_EQ(get_wallpaper_storage_info_blocking(context).builtinCount, 10u);
  EXPECT_EQ(read_file(config_path()), text);  // nothing changed, nothing written
}

TEST_F(LibraryFolderTest, MovesTheLibraryAndReRootsItsPaths) {
  store_usual_library();
  const fs::path o = old_root();
  const fs::path n = new_root();

  // The blanks around the target are trimmed before use; the stored setting below is the bare
  // path.
  auto result = move(" " + n.string() + "\n", true);

  ASSERT_TRUE(result) << result.error();
  // Seven files were written besides the write probe, which is neither counted nor moved.
  EXPECT_EQ(result->migratedFiles, 7u);
  // Items are counted, not paths: the video has three paths changed and the scene two. The item
  // outside the library and the built-in ones have no path below the old root.
  EXPECT_EQ(result->updatedItems, 2u);
  for (const char* name : {"media/a.mp4", "media/bg.png", "media/layer.png", "media/sub/deep.mp4",
                           "thumbs/a.png", "variants/a-720.mp4", "a.mp4"}) {
    EXPECT_EQ(read_file(n / name), name);
    EXPECT_FALSE(exists_entry(o / name)) << name;
  }
  EXPECT_EQ(read_file(o / ".lf_write_probe_12_34"), "probe");
  EXPECT_FALSE(exists_entry(n / ".lf_write_probe_12_34"));
  EXPECT_FALSE(exists_entry(o / "media/sub"));  // emptied folders below the top go
  EXPECT_TRUE(fs::is_directory(o / "media"));   // the top-level ones stay

  const Config stored = context.store.load_config();
  EXPECT_EQ(stored, result->config);
  EXPECT_EQ(stored.settings.wallpaperDir, n.string());
  const WallpaperItem& video = item_of(stored, "video");
  EXPECT_EQ(video.path, (n / "media/a.mp4").string());
  EXPECT_EQ(video.thumbnail, (n / "thumbs/a.png").string());
  EXPECT_EQ(video.variants.at(0).path, (n / "variants/a-720.mp4").string());
  const SceneConfig& scene = *item_of(stored, "scene").scene;
  EXPECT_EQ(scene.backgroundImage, (n / "media/bg.png").string());
  EXPECT_EQ(scene.layers.at(0).imagePath, (n / "media/layer.png").string());
  EXPECT_EQ(scene.layers.at(1).imagePath, std::nullopt);
  EXPECT_EQ(item_of(stored, "outside").path, (tmp / "elsewhere/c.mp4").string());

  // The storage part must equal a fresh report for the stored settings, so it describes the folder
  // after the move.
  EXPECT_EQ(result->storage, collect_storage_info(stored.settings, context.env));
  EXPECT_EQ(result->storage.currentDir, n.string());
  EXPECT_EQ(json::to_text(*result, json::Layout::Compact).value(),
            R"({"config":)" + json::to_text(stored, json::Layout::Compact).value() +
                R"(,"storage":)" + json::to_text(result->storage, json::Layout::Compact).value() +
                R"(,"migratedFiles":7,"updatedItems":2})");
}

TEST_F(LibraryFolderTest, WithoutMigrationOnlyThePathsAreReRooted) {
  store_usual_library();
  write_file(old_root() / "内置壁纸/old.lfp", "");

  // Without migration the stored paths change even though no media file exists at the new place;
  // bringing the files there is left to the caller.
  auto result = move(new_root().string(), false);

  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->migratedFiles, 0u);
  EXPECT_EQ(result->updatedItems, 2u);
  EXPECT_EQ(read_file(old_root() / "media/a.mp4"), "media/a.mp4");
  EXPECT_FALSE(exists_entry(new_root() / "media/a.mp4"));
  EXPECT_TRUE(exists_entry(old_root() / "内置壁纸/old.lfp"));
  EXPECT_EQ(item_of(result->config, "video").path, (new_root() / "media/a.mp4").string());
  EXPECT_EQ(context.store.load_config().settings.wallpaperDir, new_root().string());
}

TEST_F(LibraryFolderTest, NoNewFolderMovesToTheDefaultAndStoresNone) {
  // An absent target and a blank one have to behave alike.
  for (std::optional<std::string> to :
       {std::optional<std::string>(), std::optional<std::string>(" ")}) {
    store_usual_library();
    auto result = move(to, true);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(read_file(default_root() / "media/a.mp4"), "media/a.mp4");
    EXPECT_FALSE(exists_entry(old_root() / "media/a.mp4"));
    const Config stored = context.store.load_config();
    EXPECT_EQ(stored.settings.wallpaperDir, std::nullopt);
    EXPECT_EQ(item_of(stored, "video").path, (default_root() / "media/a.mp4").string());
    // The key is left out of the file altogether instead of being written as null.
    EXPECT_EQ(read_file(config_path()).find("wallpaperDir"), std::string::npos);
    // The second round moves files of the same names here, and leftovers would stop it as taken
    // destinations.
    fs::remove_all(default_root());
  }
}

TEST_F(LibraryFolderTest, TheSameRootWrittenDifferentlyMovesNothing) {
  fs::create_directories(old_root());
  // The link gives the old root a second name, which a plain comparison of path texts would take
  // for another folder.
  fs::create_directory_symlink(old_root(), tmp / "alias");
  for (const std::string& to : {(tmp / "alias").string(), old_root().string() + "/"}) {
    store_usual_library();
    (void)get_wallpaper_storage_info_blocking(context);  // packages into the old root
    const fs::path one_package = old_root() / "内置壁纸" / expected_package_names().front();
    // One package is removed so that the check below can tell that the call writes missing
    // packages even when nothing moves.
    fs::remove(one_package);

    auto result = move(to, true);

    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->migratedFiles, 0u) << to;
    EXPECT_EQ(result->updatedItems, 0u) << to;
    EXPECT_EQ(read_file(old_root() / "media/a.mp4"), "media/a.mp4");
    EXPECT_TRUE(fs::is_regular_file(one_package)) << to;
    const Config stored = context.store.load_config();
    // The setting keeps the spelling that was given, while the item paths keep the old one, as no
    // item counts as updated.
    EXPECT_EQ(stored.settings.wallpaperDir, to);
    EXPECT_EQ(item_of(stored, "video").path, (old_root() / "media/a.mp4").string());
  }
}

TEST_F(LibraryFolderTest, NestedFoldersAreRefusedOnlyWhenFilesMove) {
  const fs::path outer = tmp / "outer";
  // Both directions are covered: a target inside the library, and a target that contains it.
  struct Case {
    fs::path old_root, target;
  } cases[] = {
      {tmp / "old", tmp / "old/inner"},
      {outer / "old", outer},
  };
  for (const Case& c : cases) {
    write_file(c.old_root / "media/a.mp4", "a");
    store_library(c.old_root.string(), {video_item("video", c.old_root / "media/a.mp4")});
    const std::string before = read_file(config_path());

    // The refused call comes first, because the accepted one changes the config that the refusal
    // must leave alone.
    auto refused = move(c.target.string(), true);
    ASSERT_FALSE(refused) << c.target;
    EXPECT_EQ(refused.error(),
              std::string(kSaveFailed) +
                  "目标目录不能位于原壁纸目录内部或包含原壁纸目录，请选择独立文件夹");
    EXPECT_EQ(read_file(config_path()), before);
    EXPECT_EQ(read_file(c.old_root / "media/a.mp4"), "a");

    // The same target is fine when no files move, since then only path texts change.
    auto accepted = move(c.target.string(), false);
    ASSERT_TRUE(accepted) << accepted.error();
    EXPECT_EQ(item_of(accepted->config, "video").path, (c.target / "media/a.mp4").string());
    EXPECT_EQ(read_file(c.old_root / "media/a.mp4"), "a");
  }
}

TEST_F(LibraryFolderTest, ATakenDestinationStopsTheMoveBeforeAnythingMoves) {
  struct Case {
    const char* taken;  // below the new root
    bool as_folder;
  } cases[] = {
      {"thumbs/a.png", false},  // the last sub-folder: media would have moved first
      {"a.mp4", false},         // a top-level file
      {"media/sub", false},     // a file where a folder must go
      {"variants/a-720.mp4", true},
  };
  // Each row blocks a single destination. That every source file checked is still in place shows
  // that all destinations are looked at before the first file moves. For media/sub the error names
  // the blocking file itself and not the deep.mp4 below it.
  for (const Case& c : cases) {
    store_usual_library();
    const fs::path taken = new_root() / c.taken;
    if (c.as_folder) {
      fs::create_directories(taken);
    } else {
      write_file(taken, "theirs");
    }
    const std::string before = read_file(config_path());

    auto result = move(new_root().string(), true);

    ASSERT_FALSE(result) << c.taken;
    EXPECT_EQ(result.error(),
              std::string(kSaveFailed) + "目标目录已存在同名文件: " + taken.string());
    EXPECT_EQ(read_file(config_path()), before);
    EXPECT_EQ(read_file(old_root() / "media/a.mp4"), "media/a.mp4") << c.taken;
    EXPECT_EQ(read_file(old_root() / "a.mp4"), "a.mp4") << c.taken;
    if (!c.as_folder) {
      EXPECT_EQ(read_file(taken), "theirs");
    }
    // Clears the blocker, so that the next row meets only its own.
    fs::remove_all(new_root());
  }
}

// Every rename fails as between two file systems, so each entry is copied.
FileMover cross_device_mover() {
  FileMover mover;
  // EXDEV is the error a rename gives across file systems. The copy function keeps its default,
  // and a test may replace it.
  mover.rename = [](const fs::path&, const fs::path&) {
    return std::error_code(EXDEV, std::generic_category());
  };
  return mover;
}

TEST_F(LibraryFolderTest, AFailurePartWayKeepsWhatMovedAndARetryFinishes) {
  const std::vector<std::string> names = {"1.mp4", "2.mp4", "3.mp4", "4.mp4"};
  for (const std::string& name : names)
    write_file(old_root() / "media" / name, name);
  store_library(old_root().string(), {});
  const std::string before = read_file(config_path());
  int copies = 0;
  context.mover = cross_device_mover();
  context.mover.copy = [&copies](const fs::path& from, const fs::path& to) {
    // The first two copies succeed and the third reports a full disk, which leaves two of the four
    // files moved.
    if (++copies == 3) return std::error_code(ENOSPC, std::generic_category());
    return FileMover::system_copy(from, to);
  };

  auto failed = move(new_root().string(), true);

  ASSERT_FALSE(failed);
  const std::string cause = std::error_code(ENOSPC, std::generic_category()).message();
  // Only the folder part of the path is compared, since directory order decides which file comes
  // third.
  EXPECT_TRUE(failed.error().starts_with(std::string(kSaveFailed) + "迁移复制文件失败 (" +
                                         (old_root() / "media").string() + "/"))
      << failed.error();
  EXPECT_TRUE(failed.error().ends_with("): " + cause)) << failed.error();
  EXPECT_EQ(read_file(config_path()), before);
  int moved = 0;
  for (const std::string& name : names) {
    const bool in_new = exists_entry(new_root() / "media" / name);
    // Each file must exist on exactly one side, so nothing is lost and nothing is left in both
    // places.
    EXPECT_NE(in_new, exists_entry(old_root() / "media" / name)) << name;
    moved += in_new;
  }
  EXPECT_EQ(moved, 2);

  // The failed call did not change the stored folder, so the retry starts from the old root again,
  // with the normal mover. It counts only the two files that were left, not the two moved earlier.
  context.mover = FileMover{};
  auto retried = move(new_root().string(), true);
  ASSERT_TRUE(retried) << retried.error();
  EXPECT_EQ(retried->migratedFiles, 2u);
  for (const std::string& name : names)
    EXPECT_EQ(read_file(new_root() / "media" / name), name);
  EXPECT_EQ(context.store.load_config().settings.wallpaperDir, new_root().string());
}

// A folder on /dev/shm, removed with its content.
class ShmDir {
 public:
  // mkdtemp writes the final name into the buffer, so it needs a string that can be changed. When
  // it fails the path stays empty, which the user of the class must check.
  ShmDir() {
    std::string pattern = "/dev/shm/lf-move-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // The error code overload keeps a failed removal from throwing out of the destructor.
  ~ShmDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST_F(LibraryFolderTest, MovesToAnotherFileSystem) {
  ShmDir shm;
  struct stat here {
  }, there{};
  // On a single device a plain rename would do, and the copying that this case is about would not
  // run.
  if (shm.path().empty() || ::stat(tmp.path().c_str(), &here) != 0 ||
      ::stat(shm.path().c_str(), &there) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  write_file(old_root() / "media/a.mp4", "video bytes");
  // 0604 is an unusual mode, so finding it on the copy means that it was carried over and not set
  // by the usual defaults for new files.
  fs::permissions(old_root() / "media/a.mp4", fs::perms(0604));
  // The link's text is relative. It must arrive as a link with the same text, and it counts as a
  // file of its own, which makes two.
  fs::create_symlink("a.mp4", old_root() / "media/alias.mp4");
  store_library(old_root().string(), {video_item("video", old_root() / "media/a.mp4")});
  const fs::path target = shm.path() / "library";

  auto result = move(target.string(), true);

  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->migratedFiles, 2u);
  EXPECT_EQ(read_file(target / "media/a.mp4"), "video bytes");
  EXPECT_EQ(fs::status(target / "media/a.mp4").permissions(), fs::perms(0604));
  EXPECT_EQ(fs::read_symlink(target / "media/alias.mp4"), "a.mp4");
  EXPECT_FALSE(exists_entry(old_root() / "media/a.mp4"));
  EXPECT_FALSE(exists_entry(old_root() / "media/alias.mp4"));
  EXPECT_EQ(item_of(result->config, "video").path, (target / "media/a.mp4").string());
  EXPECT_EQ(package_names(target / "内置壁纸"), expected_package_names());
}

TEST_F(LibraryFolderTest, TheBuiltinPackagesFollowTheLibrary) {
  store_library(old_root().string(), {});
  (void)get_wallpaper_storage_info_blocking(context);
  ASSERT_EQ(package_names(old_root() / "内置壁纸").size(), 10u);

  auto result = move(new_root().string(), true);

  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(package_names(new_root() / "内置壁纸"), expected_package_names());
  // The whole package folder goes from the old root, unlike the media folder, which stays there
  // empty after a move.
  EXPECT_FALSE(exists_entry(old_root() / "内置壁纸"));
  EXPECT_EQ(result->storage.builtinCount, 10u);
  // The report call above stored those paths; without it the built-in items would not point into
  // the old root, and none would count.
  EXPECT_EQ(result->updatedItems, 10u);  // each built-in path pointed into the old root
  for (const WallpaperItem& item : context.store.load_config().wallpapers) {
    EXPECT_EQ(fs::path(item.path).parent_path(), new_root() / "内置壁纸") << item.id;
  }
}

TEST_F(LibraryFolderTest, AnUnusableTargetFailsWithItsText) {
  write_file(tmp / "file", "x");
  // The target itself is writable here, but its media folder cannot be created because a file has
  // that name, which leads to the second error.
  write_file(new_root() / "media", "a file where a folder must go");
  struct Case {
    fs::path target;
    std::string error_prefix;
  } cases[] = {
      {tmp / "file/library",
       std::string(kSaveFailed) + "目标目录不可写或无权限: " + (tmp / "file/library").string()},
      {new_root(), std::string(kSaveFailed) + "初始化目标壁纸目录失败: "},
  };
  store_usual_library();
  const std::string before = read_file(config_path());
  // Both rows share one library and one config text, as a failed move must change neither. Errors
  // are compared by their start, since the system's own wording may follow.
  for (const Case& c : cases) {
    auto result = move(c.target.string(), true);
    ASSERT_FALSE(result) << c.target;
    EXPECT_TRUE(result.error().starts_with(c.error_prefix)) << result.error();
    EXPECT_GT(result.error().size(), kSaveFailed.size() + 10);
    EXPECT_EQ(read_file(config_path()), before);
    EXPECT_EQ(read_file(old_root() / "media/a.mp4"), "media/a.mp4");
  }
}

}  // namespace
}  // namespace lf
