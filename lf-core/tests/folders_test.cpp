/*
 * Tests how the program picks, creates and compares its folders, and how it turns titles into file
 * names. The inputs that decide a location are passed in as a FolderEnvironment, so most tests set
 * home, executable or working folder to places under a temporary folder and stay away from the
 * user's own data. The path tests work on real links, because containment and rebasing compare
 * resolved paths rather than text. The remaining tests cover counting files, cleaning names and
 * reading the clock, mainly at their limits.
 */
#include "store/folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace lf {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

using lf::testing::TempDir;
using lf::testing::write_file;

// The other members stay unset, so the data folder becomes .local/share/Lumiframe below the given
// home.
FolderEnvironment env_with_home(const fs::path& home) {
  FolderEnvironment env;
  env.home = home.string();
  return env;
}

// Builds the expected parts for NormalizedComponents by a separate way: the root "/" comes first,
// then one entry for each name.
std::vector<std::string> components_of(const fs::path& absolute) {
  std::vector<std::string> parts{"/"};
  for (const auto& part : absolute.relative_path())
    parts.push_back(part.string());
  return parts;
}

// The first usable source wins, in the order XDG folder, HOME, account home, and last the working
// folder as "./Lumiframe". An empty string counts as unset, and a relative XDG path is ignored.
// With XDG set to "rel/data" and home "/h", the result is "/h/.local/share/Lumiframe". Logs and
// crashes always follow the folder chosen.
TEST(AppDataDir, FollowsXdgThenHomeThenAccountThenRelative) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home, account;
    fs::path expected;
  };
  const Case cases[] = {
      {"xdg", "/x/data", "/h", "/acct", "/x/data/Lumiframe"},
      {"empty xdg", "", "/h", "/acct", "/h/.local/share/Lumiframe"},
      {"relative xdg", "rel/data", "/h", "/acct", "/h/.local/share/Lumiframe"},
      {"home", std::nullopt, "/h", "/acct", "/h/.local/share/Lumiframe"},
      {"empty home", std::nullopt, "", "/acct", "/acct/.local/share/Lumiframe"},
      {"no home", std::nullopt, std::nullopt, "/acct", "/acct/.local/share/Lumiframe"},
      {"empty account home", std::nullopt, "", "", "./Lumiframe"},
      {"nothing", std::nullopt, std::nullopt, std::nullopt, "./Lumiframe"},
  };
  for (const Case& c : cases) {
    FolderEnvironment env;
    env.xdg_data_home = c.xdg;
    env.home = c.home;
    env.account_home = c.account;
    EXPECT_EQ(app_data_dir(env), c.expected) << c.name;
    EXPECT_EQ(logs_dir(env), c.expected / "logs") << c.name;
    EXPECT_EQ(crash_dir(env), c.expected / "crashes") << c.name;
  }
}

TEST(AppDataDir, ProcessFormUsesTheEnvironment) {
  const FolderEnvironment env = FolderEnvironment::of_process();
  EXPECT_EQ(app_data_dir(), app_data_dir(env));
  // Without a known executable, exe_dir() would answer from the working folder and the comparison
  // below would have nothing to dereference.
  ASSERT_TRUE(env.executable);
  EXPECT_EQ(exe_dir(), env.executable->parent_path());
}

TEST(EnsureDataDirs, CreatesTheFiveSubFolders) {
  TempDir tmp;
  const FolderEnvironment env = env_with_home(tmp.path());
  ASSERT_TRUE(ensure_data_dirs(env));
  const fs::path root = tmp / ".local/share/Lumiframe";
  for (const char* name : {"thumbs", "packages", "variants", "logs", "crashes"}) {
    EXPECT_TRUE(fs::is_directory(root / name)) << name;
  }
  EXPECT_TRUE(ensure_data_dirs(env)) << "existing folders are no error";
}

TEST(EnsureDataDirs, StopsAtTheFirstFailure) {
  TempDir tmp;
  const fs::path root = tmp / ".local/share/Lumiframe";
  // A file blocks the second folder. The first, thumbs, has been made by then and stays, while the
  // later ones are not attempted, so a failure leaves a partly filled data folder. The order of
  // creation is part of what is checked.
  write_file(root / "packages", "a file where a folder belongs");
  auto made = ensure_data_dirs(env_with_home(tmp.path()));
  ASSERT_FALSE(made);
  EXPECT_TRUE(fs::is_directory(root / "thumbs"));
  EXPECT_FALSE(fs::exists(root / "variants"));
  EXPECT_FALSE(fs::exists(root / "crashes"));
}

TEST(ExeDir, ParentOfExecutableElseWorkingFolderElseDot) {
  FolderEnvironment env;
  env.working_dir = "/work/here";
  env.executable = "/opt/app/bin/lumiframe";
  EXPECT_EQ(exe_dir(env), "/opt/app/bin");
  env.executable = "\\\\?\\/opt/app/lumiframe";
  EXPECT_EQ(exe_dir(env), "/opt/app");
  // For std::filesystem the parent of "/" is "/" itself, so this case needs its own check before
  // the working folder is used.
  env.executable = "/";
  EXPECT_EQ(exe_dir(env), "/work/here") << "a root has no parent";
  env.executable.reset();
  EXPECT_EQ(exe_dir(env), "/work/here");
  env.working_dir.reset();
  EXPECT_EQ(exe_dir(env), ".");
}

// The question has a side effect: missing levels of the folder are created, and they remain after
// the answer. Only the probe file is removed again.
TEST(IsDirWritable, CreatesTheFolderAndLeavesNoProbe) {
  TempDir tmp;
  const fs::path dir = tmp / "a/b/c";
  EXPECT_TRUE(is_dir_writable(dir));
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));

  write_file(tmp / "file", "x");
  EXPECT_FALSE(is_dir_writable(tmp / "file"));
  EXPECT_FALSE(is_dir_writable(tmp / "file/sub"));
}

TEST(WriteProbeName, PidAndSubSecondNanoseconds) {
  // Only the part below one second goes into the name: 1700000001 s and 500000123 ns give
  // 500000123. The tick of system_clock depends on the library, so the cast is needed to compile,
  // and the expected digits need nanosecond ticks.
  const auto at = system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
      std::chrono::seconds(1700000001) + std::chrono::nanoseconds(500000123)));
  EXPECT_EQ(write_probe_name(4711, at), ".lf_write_probe_4711_500000123");
  // A time before the epoch gives 0 instead of a negative number.
  const auto before_epoch = system_clock::time_point(std::chrono::seconds(-5));
  EXPECT_EQ(write_probe_name(12, before_epoch), ".lf_write_probe_12_0");
}

TEST(DefaultWallpaperDir, BesideTheExecutableWhenWritable) {
  TempDir tmp;
  // Home is set as well, so the test shows that the folder beside the executable is preferred, not
  // merely the only one available. It is created by the call.
  FolderEnvironment env = env_with_home(tmp / "home");
  env.executable = tmp / "app/bin/lumiframe";
  const DefaultWallpaperDir dir = default_wallpaper_dir(env);
  EXPECT_EQ(dir.path, tmp / "app/bin/wallpapers");
  EXPECT_FALSE(dir.fell_back_from_exe_dir);
  EXPECT_TRUE(fs::is_directory(dir.path));
}

TEST(DefaultWallpaperDir, FallsBackToTheDataFolder) {
  TempDir tmp;
  // A regular file is used rather than a read-only folder, since permissions would not stop a test
  // run as root.
  write_file(tmp / "app", "a regular file: nothing can be created below it");
  FolderEnvironment env = env_with_home(tmp / "home");
  env.executable = tmp / "app/lumiframe";
  const DefaultWallpaperDir dir = default_wallpaper_dir(env);
  EXPECT_EQ(dir.path, tmp / "home/.local/share/Lumiframe/wallpapers");
  EXPECT_TRUE(dir.fell_back_from_exe_dir);
  EXPECT_TRUE(fs::is_directory(dir.path));
}

TEST(ResolveWallpaperDir, UsesAUsableSettingElseTheDefault) {
  TempDir tmp;
  write_file(tmp / "file", "x");
  FolderEnvironment env = env_with_home(tmp / "home");
  env.executable = tmp / "bin/lumiframe";
  const fs::path fallback = tmp / "bin/wallpapers";
  struct Case {
    const char* name;
    std::optional<std::string> setting;
    fs::path expected;
  };
  // White space is trimmed at both ends, including U+3000 and U+00A0, but kept inside, as in "lib
  // one". A setting that is blank after trimming counts as none. A folder that cannot be created
  // leads to the default without an error, so a caller who wants to report that must compare the
  // result with the setting.
  const Case cases[] = {
      {"none", std::nullopt, fallback},
      {"empty", "", fallback},
      {"blank", " \t\n\u3000\u00a0", fallback},
      {"padded", "  " + (tmp / "lib one").string() + " \n", tmp / "lib one"},
      {"ideographic spaces", "\u3000" + (tmp / "lib2").string() + "\u3000", tmp / "lib2"},
      {"verbatim prefix", "\\\\?\\" + (tmp / "lib3").string(), tmp / "lib3"},
      {"cannot be created", (tmp / "file/lib").string(), fallback},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_wallpaper_dir(c.setting, env), c.expected) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
  }
}

TEST(EnsureLibraryDirs, CreatesTheNineSubFolders) {
  TempDir tmp;
  ASSERT_TRUE(ensure_library_dirs(tmp / "lib"));
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(tmp / "lib")) {
    EXPECT_TRUE(entry.is_directory());
    made.push_back(entry.path().filename().string());
  }
  // A folder iterator gives no fixed order, so both lists are sorted. Comparing them whole also
  // catches a folder too many.
  std::sort(made.begin(), made.end());
  std::vector<std::string> expected = {"内置壁纸",  "media",   "packages", "studio", "exports",
                                       "snapshots", "backups", "variants", "thumbs"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(made, expected);
}

TEST(EnsureLibraryDirs, StopsAtTheFirstFailure) {
  TempDir tmp;
  // A file takes the place of the second folder, so the first exists and the third does not. As
  // with the data folders, what was made before the failure is kept.
  write_file(tmp / "lib/media", "x");
  auto made = ensure_library_dirs(tmp / "lib");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), std::errc::not_a_directory);
  EXPECT_TRUE(fs::is_directory(tmp / "lib/内置壁纸"));
  EXPECT_FALSE(fs::exists(tmp / "lib/packages"));

  write_file(tmp / "file", "x");
  EXPECT_FALSE(ensure_library_dirs(tmp / "file/lib"));
}

TEST(CanonicalizeLenient, ResolvesTheDeepestExistingAncestor) {
  TempDir tmp;
  fs::create_directories(tmp / "real");
  fs::create_directory_symlink(tmp / "real", tmp / "link");
  EXPECT_EQ(canonicalize_lenient(tmp / "link"), tmp / "real");
  // The link is resolved, and the part that does not exist is appended with its dot, double slash
  // and final slash tidied away. The expected values start from the temp path as it is, so that
  // path must not contain links itself.
  EXPECT_EQ(canonicalize_lenient(tmp / "link/./missing//deeper/"), tmp / "real/missing/deeper");
  EXPECT_EQ(canonicalize_lenient(tmp / "link/../real/x"), tmp / "real/x");
  EXPECT_EQ(canonicalize_lenient(""), "");
}

TEST(NormalizedComponents, SplitsTheCanonicalText) {
  TempDir tmp;
  std::vector<std::string> expected = components_of(tmp.path());
  expected.push_back("a");
  expected.push_back("b");
  EXPECT_EQ(normalized_components(tmp / "a//b/"), expected);
  EXPECT_TRUE(normalized_components("").empty());

  // Takes the place of "b" from the list above. Replacing invalid bytes loses information: two
  // names that differ only in such bytes give equal components, which PathIsWithin relies on
  // below.
  expected.back() = "caf\xef\xbf\xbd";  // invalid bytes become U+FFFD
  EXPECT_EQ(normalized_components(tmp / "a" / "caf\xff"), expected);
}

TEST(PathIsWithin, ComparesCanonicalComponents) {
  TempDir tmp;
  fs::create_directories(tmp / "real/sub");
  fs::create_directory_symlink(tmp / "real", tmp / "link");
  struct Case {
    fs::path path, base;
    bool within;
  };
  // Whole names are compared, so "a/bc" is not inside "a/b" although the text starts the same, and
  // upper and lower case differ. Links are resolved on both sides, and a folder counts as inside
  // itself. An empty path or base gives false, even when both are empty.
  const Case cases[] = {
      {tmp / "a/b", tmp / "a/b", true},
      {tmp / "a/b/c/d.mp4", tmp / "a/b", true},
      {tmp / "a/bc", tmp / "a/b", false},
      {tmp / "a", tmp / "a/b", false},
      {tmp / "A/b", tmp / "a", false},
      {tmp / "link/sub/x", tmp / "real", true},
      {tmp / "real/sub", tmp / "link/sub", true},
      {tmp / "not-yet/sub/x", tmp / "not-yet", true},
      {tmp / "bad\xfe" / "x", tmp / "bad\xff", true},  // both read as U+FFFD
      {tmp / "x", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_is_within(c.path, c.base), c.within) << c.path << " in " << c.base;
  }
}

TEST(RebasePath, MovesPathsBelowTheOldRoot) {
  TempDir tmp;
  fs::create_directories(tmp / "old/media");
  fs::create_directory_symlink(tmp / "old", tmp / "old-link");
  struct Case {
    fs::path path, old_root, new_root;
    std::optional<fs::path> expected;
  };
  // The old path is matched by its resolved form, so one reached through "old-link" moves too. The
  // new root is joined as written: "rel/../new" keeps its dots. The root itself becomes "/new"
  // with no slash at the end, and "older" is not taken for something below "old".
  const Case cases[] = {
      {tmp / "old/media/a.mp4", tmp / "old", "/new", fs::path("/new/media/a.mp4")},
      {tmp / "old-link/media/a.mp4", tmp / "old", "/new", fs::path("/new/media/a.mp4")},
      {tmp / "old", tmp / "old", "/new", fs::path("/new")},
      {tmp / "old/media/a.mp4", tmp / "old", "rel/../new", fs::path("rel/../new/media/a.mp4")},
      {tmp / "other/a.mp4", tmp / "old", "/new", std::nullopt},
      {tmp / "older/a.mp4", tmp / "old", "/new", std::nullopt},
      {"", tmp / "old", "/new", std::nullopt},
      {tmp / "old/a", "", "/new", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rebase_path(c.path, c.old_root, c.new_root), c.expected) << c.path;
  }
}

TEST(CountFilesRecursive, CountsRegularFilesAndFollowsFolderLinks) {
  TempDir tmp;
  const fs::path root = tmp / "root";
  write_file(root / "a.txt", "abc");
  write_file(root / "sub/b.bin", "12345");
  write_file(tmp / "outside/c.dat", "1234567");
  fs::create_symlink(root / "a.txt", root / "link-to-file");
  fs::create_symlink(root / "missing", root / "dangling");
  fs::create_directory_symlink(tmp / "outside", root / "link-to-dir");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

  std::uint64_t files = 0, bytes = 0;
  count_files_recursive(root, 0, files, bytes);
  // The three files are a.txt, b.bin and, through the folder link, c.dat. The link to a file, the
  // dangling link and the fifo add nothing.
  EXPECT_EQ(files, 3u);
  EXPECT_EQ(bytes, 3u + 5u + 7u);

  // The function adds to the counters it is given, so a caller that wants a fresh count has to
  // clear them first. A missing folder, or a file in place of one, adds nothing.
  files = bytes = 0;
  count_files_recursive(tmp / "does-not-exist", 0, files, bytes);
  count_files_recursive(root / "a.txt", 0, files, bytes);
  EXPECT_EQ(files, 0u);
}

TEST(CountFilesRecursive, StopsSevenLevelsDown) {
  TempDir tmp;
  fs::path dir = tmp / "root";
  // Puts a file on nine levels, 0 to 8, two more than are counted, so a limit that is off by one
  // in either direction changes the result.
  for (int level = 0; level <= 8; ++level) {
    write_file(dir / "f", "x");
    dir /= "d";
  }
  std::uint64_t files = 0, bytes = 0;
  count_files_recursive(tmp / "root", 0, files, bytes);
  EXPECT_EQ(files, 7u) << "the root and six levels below it";

  // A link back to its own folder is followed until the depth limit.
  write_file(tmp / "loop/x", "ab");
  // The folder contains itself, so "x" with its 2 bytes is met again on each of the seven levels:
  // 7 files and 14 bytes. The depth limit is what ends the walk.
  fs::create_directory_symlink(tmp / "loop", tmp / "loop/again");
  files = bytes = 0;
  count_files_recursive(tmp / "loop", 0, files, bytes);
  EXPECT_EQ(files, 7u);
  EXPECT_EQ(bytes, 14u);
}

TEST(CountFilesRecursive, SaturatesTheCounters) {
  TempDir tmp;
  write_file(tmp / "root/a", "12345");
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // One more file would wrap the first counter to 0, and adding 5 bytes to kMax - 2 would wrap the
  // second to 2. Both must stay at the maximum.
  std::uint64_t files = kMax, bytes = kMax - 2;
  count_files_recursive(tmp / "root", 0, files, bytes);
  EXPECT_EQ(files, kMax);
  EXPECT_EQ(bytes, kMax);
}

TEST(SanitizeFileName, CleansTitlesAndFallsBack) {
  const std::string a100(100, 'a');
  std::string cjk100;
  for (int i = 0; i < 100; ++i)
    cjk100 += "雪";
  std::string cjk72;
  for (int i = 0; i < 72; ++i)
    cjk72 += "雪";
  struct Case {
    std::string title, fallback, expected;
  };
  // Outer spaces and dots are trimmed, and separators, reserved and control characters each become
  // "_". U+0085 is two bytes but one character, so it gives a single "_". The limit is 72
  // characters, not bytes: "雪" takes 3 bytes, so 72 of them fill 216. Trimming is repeated after
  // the cut: 71 letters and " bbb" are cut behind the space, which then goes too. When title and
  // fallback both clean to nothing, the name is "_".
  const Case cases[] = {
      {"  ..极光:雪山?..  ", "fb", "极光_雪山_"},
      {"....", "fb", "fb"},
      {"", "fb", "fb"},
      {" \t\u3000 ", "fb", "fb"},
      {"\u3000标题\u00a0", "fb", "标题"},
      {a100, "fb", std::string(72, 'a')},
      {cjk100, "fb", cjk72},
      {std::string(71, 'a') + " bbb", "fb", std::string(71, 'a')},
      {"a/b\\c", "fb", "a_b_c"},
      {"<\"*|>", "fb", "_____"},
      {"tab\there\xc2\x85x\x7f", "fb", "tab_here_x_"},
      {"keep 'quotes' & (brackets) 🎉", "fb", "keep 'quotes' & (brackets) 🎉"},
      {"../../x", "fb", "_.._x"},
      {"..", "fb", "fb"},
      {" . .. . ", "fb", "fb"},  // would otherwise leave ".."
      {". . .", "fb", "fb"},     // would otherwise leave "."
      // The fallback is cleaned the same way: it is often an item id.
      {"", "builtin-aurora", "builtin-aurora"},
      {"", "../../x", "_.._x"},
      {"", "/", "_"},
      {"..", "..", "_"},
      {"", "", "_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sanitize_file_name(c.title, c.fallback), c.expected) << c.title;
  }
}

TEST(SanitizeFileName, NeverLeavesItsFolder) {
  TempDir tmp;
  // The explicit length keeps the leading NUL in its string, which would otherwise be built as
  // empty.
  const std::string hostile[] = {"..",          ".",         "../../x",
                                 "/etc/passwd", "a/../../b", "\\..\\..",
                                 " . .. . ",    "..\u3000",  std::string("\0..", 3),
                                 "x/\n/..",     ""};
  for (const std::string& id : hostile) {
    // Each text is tried as the title, as the fallback and as both, because the fallback also ends
    // up as a file name.
    for (const std::string& name : {sanitize_file_name(id, "fallback"), sanitize_file_name("", id),
                                    sanitize_file_name(id, id)}) {
      EXPECT_FALSE(name.empty()) << id;
      EXPECT_NE(name, ".") << id;
      EXPECT_NE(name, "..") << id;
      EXPECT_EQ(name.find('/'), std::string::npos) << id;
      EXPECT_EQ(name.find('\0'), std::string::npos) << id;
      // Joining the name to a folder and taking the parent gives the folder back only if the name
      // is a single component and not an absolute path.
      EXPECT_EQ((tmp / name).parent_path(), tmp.path()) << id;
    }
  }
}

TEST(UnixNowMs, WholeMillisecondsSinceTheEpoch) {
  using std::chrono::duration_cast;
  // The extra 999999 ns are one short of a millisecond, so a result that rounds would give 1234568
  // instead of cutting down to 1234567.
  const auto at = system_clock::time_point(duration_cast<system_clock::duration>(
      std::chrono::milliseconds(1234567) + std::chrono::nanoseconds(999999)));
  EXPECT_EQ(unix_now_ms(at), 1234567u);
  EXPECT_EQ(unix_now_ms(system_clock::time_point{}), 0u);
  // The result is unsigned, so a clock set before the epoch must give 0; converted directly, -1000
  // would become a huge number.
  EXPECT_EQ(unix_now_ms(system_clock::time_point(std::chrono::seconds(-1))), 0u);
  // A rough check of the real clock that also catches a wrong unit: a count of seconds would be
  // about a thousand times too small.
  EXPECT_GT(unix_now_ms(), 1700000000000u);
}

}  // namespace
}  // namespace lf
