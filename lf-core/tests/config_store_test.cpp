/*
 * Runs the configuration store against real files in temporary directories and checks both what it
 * returns and which files it leaves behind. Saves, loads and updates go through config.json; the
 * tests then look at its lock, its .lastgood and .bak neighbours and leftover .tmp files. Most
 * documents are told apart by their fpsLimit, so one number shows which save a later read came
 * from. The later tests add real concurrency: threads that toggle a file attribute during a save,
 * and forked processes that increment a counter or are killed in the middle of saving.
 */
#include "store/config_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "store/builtin_catalog.h"
#include "support/bounded_child.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "util/file_io.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using lf::testing::names_in;
using lf::testing::read_file;
using lf::testing::run_in_bounded_child;
using lf::testing::TempDir;
using lf::testing::write_file;

// Matches by suffix alone, which is wider than the name pattern the store clears away, so a zero
// here means that nothing ending in .tmp is left.
std::size_t temp_files_in(const fs::path& dir) {
  std::size_t count = 0;
  for (const auto& name : names_in(dir))
    count += name.ends_with(".tmp") ? 1 : 0;
  return count;
}

constexpr std::string_view kBuiltinId = "builtin-test";

// Stands in for the built-in catalogue: one item, appended when its id is missing.
void merge_test_builtins(std::vector<WallpaperItem>& wallpapers) {
  // The id alone decides: an entry that has this id but an edited title still counts as present
  // and is neither replaced nor duplicated.
  const bool present = std::any_of(wallpapers.begin(), wallpapers.end(),
                                   [](const WallpaperItem& item) { return item.id == kBuiltinId; });
  if (present) return;
  WallpaperItem item;
  item.id = kBuiltinId;
  item.title = "Built-in";
  item.kind = WallpaperKind::Shader;
  item.builtin = true;
  wallpapers.push_back(item);
}

// The value a load should give when no usable file exists. It goes through the same merge function
// the fixture hands to the store, so whole documents can be compared with ==.
Config default_with_builtins() {
  Config config;
  merge_test_builtins(config.wallpapers);
  return config;
}

Config config_with_fps(std::uint32_t fps) {
  Config config = default_with_builtins();
  config.settings.fpsLimit = fps;
  return config;
}

class ConfigStoreTest : public ::testing::Test {
 protected:
  fs::path data() const { return tmp_ / "data"; }
  fs::path config() const { return data() / "config.json"; }
  fs::path lastgood() const { return data() / "config.json.lastgood"; }
  fs::path bak() const { return data() / "config.json.bak"; }

  // Must stay declared before store_: members are initialised in declaration order, and store_
  // builds its path from tmp_. Destruction runs in reverse, so the store goes before its
  // directory.
  TempDir tmp_;
  ConfigStore store_{tmp_ / "data", merge_test_builtins};
};

TEST_F(ConfigStoreTest, LoadWithoutAFileGivesTheDefaultAndCreatesOnlyTheLock) {
  EXPECT_EQ(store_.config_path(), config());
  EXPECT_EQ(store_.load_config(), default_with_builtins());
  // The default is returned but not written: config.json must still be absent after the load.
  EXPECT_EQ(names_in(data()), std::set<std::string>{"config.json.lock"});
}

enum class FileState { Missing, Empty, BadJson, NotUtf8, Folder };

// Crosses five states of config.json with the presence of a lastgood file, and for each pair
// checks the loaded value, the exact set of files left, and what the next save does.
TEST_F(ConfigStoreTest, FallbackTable) {
  const std::string lastgood_text = R"({"version": 1, "settings": {"fpsLimit": 42}})";
  Config from_lastgood = config_with_fps(42);  // version raised to 3, built-ins merged
  struct Case {
    const char* name;
    FileState state;
    std::string bytes;
  };
  // In the "not utf-8" row the byte 0xE9 would open a three-byte UTF-8 sequence, but a quote
  // follows it, so the text is invalid although its JSON structure is complete.
  const Case cases[] = {
      {"missing", FileState::Missing, ""},
      {"empty", FileState::Empty, ""},
      {"bad json", FileState::BadJson, R"({"version": 3, "wallpapers": [)"},
      {"not utf-8", FileState::NotUtf8, "{\"version\": 3, \"x\": \"caf\xe9\"}"},
      {"folder", FileState::Folder, ""},
  };
  for (const Case& c : cases) {
    for (const bool with_lastgood : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (with_lastgood ? ", with lastgood" : ", no lastgood"));
      // The same store_ serves all ten rounds, so the directory is wiped, lock file included, to
      // keep one round's .bak or lastgood from satisfying the next.
      fs::remove_all(data());
      fs::create_directories(data());
      if (c.state == FileState::Folder) {
        fs::create_directory(config());
      } else if (c.state != FileState::Missing) {
        write_file(config(), c.bytes);
      }
      if (with_lastgood) write_file(lastgood(), lastgood_text);

      EXPECT_EQ(store_.load_config(), with_lastgood ? from_lastgood : default_with_builtins());

      std::set<std::string> expected_files{"config.json.lock"};
      if (with_lastgood) expected_files.insert("config.json.lastgood");
      switch (c.state) {
        case FileState::Missing:
          break;
        // A directory is not moved to .bak; it stays at config.json, which is also why the save
        // further down has to fail.
        case FileState::Folder:
          expected_files.insert("config.json");
          EXPECT_TRUE(fs::is_directory(config()));
          break;
        default:  // the unusable file is kept aside, byte for byte
          expected_files.insert("config.json.bak");
          EXPECT_EQ(read_file(bak()), c.bytes);
      }
      EXPECT_EQ(names_in(data()), expected_files);
      if (with_lastgood) {
        EXPECT_EQ(read_file(lastgood()), lastgood_text);
      }

      // The next save writes a fresh file; the old one being gone, lastgood stays as it was.
      auto saved = store_.save_config_file(config_with_fps(7));
      // A regular file cannot be renamed over a directory, so the save reports EISDIR and must
      // take its temporary file away again.
      if (c.state == FileState::Folder) {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().kind(), StoreError::Kind::Io);
        EXPECT_EQ(saved.error().to_string(),
                  "IO error: " + std::make_error_code(std::errc::is_a_directory).message());
        EXPECT_EQ(temp_files_in(data()), 0u);
        // Nothing was saved in this case, so the read-back checks below do not apply.
        continue;
      }
      ASSERT_TRUE(saved) << saved.error().to_string();
      EXPECT_EQ(store_.load_config(), config_with_fps(7));
      // The load already moved the unusable file to .bak, so this save finds no old config.json to
      // keep. A lastgood holding 42 therefore still holds 42 after 7 is saved, and where there was
      // none, none appears.
      EXPECT_EQ(fs::exists(lastgood()), with_lastgood);
      if (with_lastgood) {
        EXPECT_EQ(read_file(lastgood()), lastgood_text);
      }
      if (c.state != FileState::Missing) {
        EXPECT_EQ(read_file(bak()), c.bytes);
      }
    }
  }
}

TEST_F(ConfigStoreTest, AnUnusableFileReplacesAnOlderBak) {
  write_file(bak(), "older");
  write_file(config(), "not json");
  EXPECT_EQ(store_.load_config(), default_with_builtins());
  EXPECT_EQ(read_file(bak()), "not json");
}

enum class Placed { Nothing, Good, BadJson, Fifo, ZeroLink, PastTheCap };

// The ASSERT for the fifo returns from this helper alone, not from the calling test, so a failed
// mkfifo is recorded while the caller carries on.
void place(const fs::path& path, Placed what) {
  switch (what) {
    case Placed::Nothing:
      break;
    case Placed::Good:
      write_file(path, R"({"version": 3, "settings": {"fpsLimit": 42}})");
      break;
    case Placed::BadJson:
      write_file(path, "not json");
      break;
    case Placed::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Placed::ZeroLink:
      fs::create_symlink("/dev/zero", path);
      break;
    // One byte past the limit is the smallest size that must be refused. Growing an empty file
    // gives it that length without writing the data.
    case Placed::PastTheCap:
      write_file(path, "");
      fs::resize_file(path, kMaxTextFileBytes + 1);  // sparse
      break;
  }
}

// symlink_status does not follow links, so a link to /dev/zero reports as a symlink and not as the
// device. The error_code overload keeps a missing path from throwing and yields not_found.
fs::file_type type_at(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type();
}

// Opening a fifo for reading can block until a writer appears, and /dev/zero never reaches an end,
// so a load that treated them as plain files would hang or grow without limit. Each row puts such
// an object at config.json or at lastgood and checks the value loaded and what stays on disk.
TEST_F(ConfigStoreTest, SpecialFilesAreUnreadableStayInPlaceAndNeverStallTheLoad) {
  struct Case {
    const char* name;
    Placed config;
    Placed lastgood;
    bool from_lastgood;
    // The oversized and the unparsable file are regular files that move to .bak, hence not_found
    // in their rows, while fifos and links stay where they are.
    fs::file_type config_left;  // what stays at config.json
  };
  using T = fs::file_type;
  const Case cases[] = {
      {"fifo config", Placed::Fifo, Placed::Good, true, T::fifo},
      {"fifo config, no lastgood", Placed::Fifo, Placed::Nothing, false, T::fifo},
      {"/dev/zero config", Placed::ZeroLink, Placed::Good, true, T::symlink},
      {"config past the cap", Placed::PastTheCap, Placed::Good, true, T::not_found},
      {"fifo lastgood", Placed::BadJson, Placed::Fifo, false, T::not_found},
      {"fifo lastgood, no config", Placed::Nothing, Placed::Fifo, false, T::not_found},
      {"/dev/zero lastgood", Placed::BadJson, Placed::ZeroLink, false, T::not_found},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data());
    fs::create_directories(data());
    place(config(), c.config);
    place(lastgood(), c.lastgood);
    const Config expected = c.from_lastgood ? config_with_fps(42) : default_with_builtins();

    // The load runs under a bound so that a stall shows up as a failed comparison instead of
    // blocking the whole test run.
    const auto loaded = run_in_bounded_child(
        [&] { return store_.load_config() == expected ? "as expected" : "another config"; });
    EXPECT_EQ(loaded, "as expected");

    EXPECT_EQ(type_at(config()), c.config_left);
    // Only a regular file is kept aside, as any unusable one is.
    const bool regular = c.config == Placed::BadJson || c.config == Placed::PastTheCap;
    EXPECT_EQ(type_at(bak()), regular ? T::regular : T::not_found);
    if (c.config == Placed::PastTheCap) {
      // Comparing the size is enough to show that the whole file was moved, without reading it all
      // back.
      EXPECT_EQ(fs::file_size(bak()), kMaxTextFileBytes + 1);
    }
    // A load must leave lastgood as it found it. The chain covers the kinds the table uses for
    // lastgood; a new row with another kind there needs its own branch, or it falls through to
    // not_found.
    const T lastgood_left = c.lastgood == Placed::Fifo       ? T::fifo
                            : c.lastgood == Placed::ZeroLink ? T::symlink
                            : c.lastgood == Placed::Good     ? T::regular
                                                             : T::not_found;
    EXPECT_EQ(type_at(lastgood()), lastgood_left);
  }
}

TEST_F(ConfigStoreTest, TwoSavesLeaveLastgoodHoldingTheFirstText) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  // The first save has no earlier file to keep, so lastgood first appears with the second.
  EXPECT_FALSE(fs::exists(lastgood()));
  const std::string first = read_file(config());
  ASSERT_TRUE(store_.save_config_file(config_with_fps(90)));
  EXPECT_EQ(read_file(lastgood()), first);
  EXPECT_EQ(read_file(config()), *write_config_json(config_with_fps(90)));
  EXPECT_EQ(names_in(data()),
            (std::set<std::string>{"config.json", "config.json.lock", "config.json.lastgood"}));
}

// After saving 30 and 31, lastgood holds 30. The broken text then sits at config.json when 32 is
// saved, and it must be dropped instead of pushing 30 out.
TEST_F(ConfigStoreTest, AnUnparsableFileNeverBecomesLastgood) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  ASSERT_TRUE(store_.save_config_file(config_with_fps(31)));
  const std::string good = read_file(lastgood());
  write_file(config(), "{ broken");
  ASSERT_TRUE(store_.save_config_file(config_with_fps(32)));
  EXPECT_EQ(read_file(lastgood()), good);
}

// Equal inode numbers show that two names in the directory are the same file, which equal contents
// could not prove. lstat looks at the name itself and not at a link's target.
ino_t inode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

TEST_F(ConfigStoreTest, ASaveKeepsTheFileTheStoreParsedAsLastgoodByALink) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  const std::string first = read_file(config());
  const ino_t first_file = inode_of(config());
  ASSERT_TRUE(store_.save_config_file(config_with_fps(31)));
  EXPECT_EQ(read_file(lastgood()), first);
  // The save put a new file at config.json while the old one lived on under the name lastgood. A
  // copy would have the same text but another inode.
  EXPECT_EQ(inode_of(lastgood()), first_file);
  EXPECT_EQ(names_in(data()),
            (std::set<std::string>{"config.json", "config.json.lock", "config.json.lastgood"}));

  // Another process's store has parsed nothing: it checks the file and copies it.
  const std::string second = read_file(config());
  // A second store object plays the other process, since it starts with no memory of what store_
  // has parsed or written.
  const ConfigStore other(data(), merge_test_builtins);
  ASSERT_TRUE(other.save_config_file(config_with_fps(32)));
  EXPECT_EQ(read_file(lastgood()), second);
  EXPECT_EQ(temp_files_in(data()), 0u);
  // Once it has loaded the file, it links too.
  const ino_t third_file = inode_of(config());
  // This load is what makes the difference: having parsed the file now at config.json, the next
  // save can keep that very file by a link.
  EXPECT_EQ(other.load_config(), config_with_fps(32));
  ASSERT_TRUE(other.save_config_file(config_with_fps(33)));
  EXPECT_EQ(inode_of(lastgood()), third_file);
}

// Each change happens between two saves, so what the store remembers about config.json no longer
// fits the file there. It has to look again: broken text must not reach lastgood, whether written
// in place or renamed in, while another valid document should.
TEST_F(ConfigStoreTest, AFileChangedBehindTheStoreIsCheckedBeforeItBecomesLastgood) {
  const std::string other_good = *write_config_json(config_with_fps(42));
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> change;
    bool becomes_lastgood;
  };
  const std::vector<Case> cases = {
      {"broken text written in place", [](const fs::path& p) { write_file(p, "{ broken"); }, false},
      {"broken text renamed over it",
       [](const fs::path& p) { ASSERT_TRUE(write_atomic(p, "{ broken")); }, false},
      {"another good text renamed over it",
       [&](const fs::path& p) { ASSERT_TRUE(write_atomic(p, other_good)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigStore store(tmp_ / c.name, merge_test_builtins);
    ASSERT_TRUE(store.save_config_file(config_with_fps(30)));
    ASSERT_TRUE(store.save_config_file(config_with_fps(31)));
    // At this point 30 is in lastgood and 31 in config.json. A rejected change leaves 30 there;
    // the accepted one replaces it with the text for 42.
    const std::string kept = read_file(lastgood_path(store.config_path()));
    c.change(store.config_path());
    ASSERT_TRUE(store.save_config_file(config_with_fps(32)));
    EXPECT_EQ(read_file(lastgood_path(store.config_path())),
              c.becomes_lastgood ? other_good : kept);
    EXPECT_EQ(store.load_config(), config_with_fps(32));
  }
}

// Having written a file is no proof that it can be read back. Saving the NaN document moves 31
// into lastgood and leaves unparsable text at config.json; saving 33 must then overwrite that text
// without promoting it, so lastgood still holds 31.
TEST_F(ConfigStoreTest, ASavedTextThatDoesNotParseBackNeverBecomesLastgood) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  ASSERT_TRUE(store_.save_config_file(config_with_fps(31)));
  const std::string good = read_file(config());
  Config unreadable = config_with_fps(32);
  unreadable.settings.volume = std::numeric_limits<float>::quiet_NaN();  // written as null
  ASSERT_TRUE(store_.save_config_file(unreadable));
  ASSERT_FALSE(Config::from_json_text(read_file(config())));
  ASSERT_TRUE(store_.save_config_file(config_with_fps(33)));
  EXPECT_EQ(read_file(lastgood()), good);
  EXPECT_EQ(store_.load_config(), config_with_fps(33));
}

// Performs the steps of a save by hand and stops after zero to three of them: write the temporary
// file, keep the old file as lastgood, rename the temporary into place. Whatever the stopping
// point, both config.json and lastgood must parse.
TEST_F(ConfigStoreTest, ADeathBetweenTheStepsOfASaveLeavesFilesThatParse) {
  for (int steps = 0; steps <= 3; ++steps) {
    SCOPED_TRACE("steps run: " + std::to_string(steps));
    const fs::path dir = tmp_ / ("steps-" + std::to_string(steps));
    const ConfigStore store(dir, merge_test_builtins);
    ASSERT_TRUE(store.save_config_file(config_with_fps(30)));
    const std::string first = read_file(store.config_path());
    ASSERT_TRUE(store.save_config_file(config_with_fps(31)));
    const std::string second = read_file(store.config_path());
    {
      // Held for this block only, so that the lock is free again when the next store loads, as it
      // would be after a process has died.
      auto held = store.lock();
      ASSERT_TRUE(held);
      const fs::path& path = held->config_path();
      const std::string text = *write_config_json(config_with_fps(32));
      std::optional<fs::path> temp;
      if (steps >= 1) temp = *write_synced_temp(text, path);
      if (steps >= 2) keep_lastgood(path, regular_file_version(path));
      if (steps >= 3) {
        ASSERT_TRUE(install_temp(*temp, path));
      }
    }  // the process ends here, nothing after the last step run
    const ConfigStore next_process(dir, merge_test_builtins);
    // Only the rename changes what a reader sees: stopping after 0, 1 or 2 steps still loads 31,
    // and 3 steps load 32.
    EXPECT_EQ(next_process.load_config(), config_with_fps(steps >= 3 ? 32 : 31));
    // Lastgood changes one step earlier. After step 2 it and config.json both hold 31, so there is
    // no moment at which a good copy is lacking.
    EXPECT_EQ(read_file(lastgood_path(store.config_path())), steps >= 2 ? second : first);
    EXPECT_TRUE(try_read_config(lastgood_path(store.config_path()), nullptr));
    // Stopping after step 1 or 2 left a temporary file behind, so this also checks that the next
    // store's load cleared it away.
    EXPECT_EQ(temp_files_in(dir), 0u);
  }
}

TEST_F(ConfigStoreTest, LoadsShareTheParsedDocumentUntilTheFileChanges) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  const auto saved = store_.load_shared_config();
  EXPECT_EQ(*saved, config_with_fps(30));
  // Compares the handles and not the documents: an unchanged file must give back the very same
  // parsed object.
  EXPECT_EQ(store_.load_shared_config(), saved);
  // A copied store shares what has been parsed, so it returns the same object without a document
  // of its own.
  const ConfigStore copy = store_;
  EXPECT_EQ(copy.load_shared_config(), saved);

  // Replaces the file without going through the store, which therefore has to notice the change
  // from the file itself. It also means that no lastgood is made here.
  ASSERT_TRUE(write_atomic(config(), *write_config_json(config_with_fps(40))));
  const auto changed = store_.load_shared_config();
  EXPECT_EQ(*changed, config_with_fps(40));
  EXPECT_EQ(store_.load_shared_config(), changed);

  write_file(config(), "{ broken");
  const auto fallback = store_.load_shared_config();
  EXPECT_EQ(*fallback, default_with_builtins());  // no lastgood: nothing was saved over it
  EXPECT_NE(store_.load_shared_config(), fallback) << "a fallback is never kept";
  EXPECT_EQ(read_file(bak()), "{ broken");
}

// Versions below 3 are raised to 3, but 7 is not lowered. Volume and opacity are clamped to 0 to
// 1, so 1.5 becomes 1 and -0.2 becomes 0, and absent values take their defaults. The corrections
// live in the returned value; the file keeps its bytes.
TEST_F(ConfigStoreTest, LoadCorrectsVersionAndRangesButNotTheFile) {
  struct Case {
    std::string text;
    std::uint32_t version;
    float volume, opacity;
  };
  const Case cases[] = {
      {R"({"version": 1, "settings": {"volume": 1.5, "taskbarOpacity": -0.2}})", 3, 1.0f, 0.0f},
      {R"({"version": 7, "settings": {"volume": -0.2, "taskbarOpacity": 2}})", 7, 0.0f, 1.0f},
      {R"({"version": 3, "settings": {"volume": 0.25, "taskbarOpacity": 1}})", 3, 0.25f, 1.0f},
      {R"({"version": 0})", 3, 0.5f, 0.65f},
  };
  for (const Case& c : cases) {
    write_file(config(), c.text);
    const Config loaded = store_.load_config();
    EXPECT_EQ(loaded.version, c.version) << c.text;
    EXPECT_EQ(loaded.settings.volume, c.volume) << c.text;
    EXPECT_EQ(loaded.settings.taskbarOpacity, c.opacity) << c.text;
    EXPECT_EQ(read_file(config()), c.text);
  }
}

TEST_F(ConfigStoreTest, SaveWritesTheVersionItIsGiven) {
  Config config = default_with_builtins();
  config.version = 1;
  ASSERT_TRUE(store_.save_config_file(config));
  // The raw text is parsed because load_config would raise the 1 to 3 and hide what was written.
  // The this-> is needed because the local variable hides the fixture's config() method.
  EXPECT_EQ(Config::from_json_text(read_file(this->config()))->version, 1u);
}

TEST_F(ConfigStoreTest, BuiltinsAreMergedOnEveryLoad) {
  write_file(config(), R"({"wallpapers": [{"id": "mine", "title": "Mine"}]})");
  Config loaded = store_.load_config();
  ASSERT_EQ(loaded.wallpapers.size(), 2u);
  EXPECT_EQ(loaded.wallpapers[0].id, "mine");
  EXPECT_EQ(loaded.wallpapers[1].id, kBuiltinId);

  write_file(config(), R"({"wallpapers": [{"id": "builtin-test", "title": "Edited"}]})");
  loaded = store_.load_config();
  ASSERT_EQ(loaded.wallpapers.size(), 1u);
  // The stored entry already has the built-in id, so nothing is appended and the edited title
  // survives.
  EXPECT_EQ(loaded.wallpapers[0].title, "Edited");
}

TEST(ConfigStoreCatalogue, TheDefaultStoreMergesTheTenBuiltins) {
  TempDir dir;
  // No merge function is passed, so the real catalogue is used. With one item in the file, the
  // load gives 1 + 10 = 11 entries, the user's own first.
  ConfigStore store(dir.path());
  Config loaded = store.load_config();
  EXPECT_EQ(loaded.wallpapers, builtin_wallpapers());
  write_file(dir / "config.json", R"({"wallpapers": [{"id": "mine"}]})");
  loaded = store.load_config();
  ASSERT_EQ(loaded.wallpapers.size(), 11u);
  EXPECT_EQ(loaded.wallpapers[0].id, "mine");
}

TEST_F(ConfigStoreTest, AWriterErrorChangesNothingOnDisk) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  const std::string before = read_file(config());
  Config bad = config_with_fps(31);
  // Index 0 exists because the merged default carries the built-in item. The stray 0xE9 byte makes
  // the path invalid UTF-8, which the JSON writer refuses.
  bad.wallpapers[0].path = "/media/caf\xe9.mp4";
  auto saved = store_.save_config_file(bad);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind(), StoreError::Kind::Json);
  EXPECT_EQ(saved.error().to_string(),
            "JSON serialization error: path contains invalid UTF-8 characters");
  EXPECT_EQ(read_file(config()), before);
  // Lastgood is absent too, so the failure came before the step that keeps the old file.
  EXPECT_EQ(names_in(data()), (std::set<std::string>{"config.json", "config.json.lock"}));
}

TEST_F(ConfigStoreTest, AFailedRenameKeepsTheOldFileAndRemovesTheTemporary) {
  // A non-empty directory at config.json makes the final rename fail after the temporary file has
  // been written.
  fs::create_directories(config() / "occupied");
  auto held = store_.lock();
  ASSERT_TRUE(held);
  // This form takes the lock the caller already holds, where the tests of save_config_file pass
  // none.
  auto written = store_.write_config_json(config_with_fps(5), *held);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().io_error(), std::errc::is_a_directory);
  EXPECT_TRUE(fs::is_directory(config() / "occupied"));
  EXPECT_EQ(temp_files_in(data()), 0u);
}

TEST(ConfigStoreUnwritable, LoadsStillWorkAndSavesFail) {
  TempDir tmp;
  write_file(tmp / "file", "a regular file: nothing can be created below it");
  // The parent of the data directory is a regular file, so the directory cannot be created and no
  // lock file can be opened. A load still falls back to the default, while save and update report
  // ENOTDIR.
  const ConfigStore store(tmp / "file/data", merge_test_builtins);
  EXPECT_EQ(store.load_config(), default_with_builtins());

  const std::string expected =
      "IO error: " + std::make_error_code(std::errc::not_a_directory).message();
  auto saved = store.save_config_file(config_with_fps(10));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().to_string(), expected);

  bool changed = false;
  auto updated = store.update_config([&](Config&) { changed = true; });
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().to_string(), expected);
  EXPECT_FALSE(changed) << "nothing is read or changed without the file lock";
}

TEST_F(ConfigStoreTest, UpdateConfigReadsChangesAndWrites) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(30)));
  auto updated = store_.update_config([](Config& c) { c.settings.fpsLimit += 1; });
  ASSERT_TRUE(updated) << updated.error().to_string();
  // The returned document is the changed one, 30 + 1 = 31, and it matches what a later load reads.
  EXPECT_EQ(*updated, config_with_fps(31));
  EXPECT_EQ(store_.load_config(), config_with_fps(31));
}

// Sets or clears the immutable attribute; false where the file system or our rights say no.
bool set_immutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The current flags are read first and one bit is changed, so the file's other attributes
  // survive the write back.
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Linux refuses a rename over an immutable file with EPERM. Lifting the attribute after 50 ms
// falls within the time the save keeps trying, whereas 800 ms outlasts it.
TEST_F(ConfigStoreTest, ARenameRefusedForAMomentSucceedsOnARetry) {
  ASSERT_TRUE(store_.save_config_file(config_with_fps(1)));
  if (!set_immutable(config(), true)) GTEST_SKIP() << "no immutable attribute here";
  // Clears the attribute on every way out of the test, since an immutable file could not be
  // deleted with the temporary directory.
  struct Release {
    fs::path path;
    ~Release() { set_immutable(path, false); }
  } release{config()};

  std::thread soon([&] {
    std::this_thread::sleep_for(50ms);
    set_immutable(config(), false);
  });
  auto saved = store_.save_config_file(config_with_fps(2));
  // Joined before the ASSERT below: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the process.
  soon.join();
  ASSERT_TRUE(saved) << saved.error().to_string();
  EXPECT_EQ(store_.load_config(), config_with_fps(2));

  // The successful save put a new file at config.json, and that file does not carry the attribute,
  // so it has to be set again.
  ASSERT_TRUE(set_immutable(config(), true));
  std::thread late([&] {
    std::this_thread::sleep_for(800ms);
    set_immutable(config(), false);
  });
  saved = store_.save_config_file(config_with_fps(3));
  late.join();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().io_error(), std::errc::operation_not_permitted);
  EXPECT_EQ(store_.load_config(), config_with_fps(2));
  EXPECT_EQ(temp_files_in(data()), 0u);
}

// A document big enough that a write takes a while, every part of it tied to `n`.
Config numbered_config(std::uint32_t n) {
  Config config = default_with_builtins();
  config.settings.fpsLimit = n;
  for (int i = 0; i < 150; ++i) {
    WallpaperItem item;
    item.id = "item-" + std::to_string(i);
    item.title = "版本 " + std::to_string(n) + " 第 " + std::to_string(i) + " 张";
    item.path = "/media/" + std::to_string(n) + "/" + std::to_string(i) + ".mp4";
    item.tags = {"tag", std::to_string(n)};
    config.wallpapers.push_back(item);
  }
  return config;
}

// Retries when a signal interrupts the wait, and returns the raw status for the WIF macros to
// decode.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Four processes with two threads each add one 25 times, so the counter must end at 4 * 2 * 25 =
// 200. An update that read before another had written would lose a step and leave a smaller total,
// so updates must exclude both other processes and threads sharing one store.
TEST(ConfigStoreProcesses, ConcurrentIncrementsAreExact) {
  TempDir tmp;
  const ConfigStore store(tmp / "data", merge_test_builtins);
  ASSERT_TRUE(store.save_config_file(numbered_config(0)));
  constexpr int kProcesses = 4, kThreads = 2, kIncrements = 25;

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Written by both threads and passed on as the exit code, because a check that failed in the
      // child would not reach the parent's test result.
      std::atomic<bool> ok{true};
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
          for (int i = 0; i < kIncrements; ++i) {
            auto updated = store.update_config([](Config& c) { c.settings.fpsLimit += 1; });
            if (!updated) ok = false;
          }
        });
      }
      // The child then leaves through _exit, which runs no destructors; a normal return would let
      // its copy of tmp delete the directory the others are using.
      for (auto& thread : threads)
        thread.join();
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }

  // Readers without any lock must always find a whole document.
  int reads = 0, bad_reads = 0;
  // Collects finished children without blocking, so reading goes on while any still run. A
  // collected pid is set to 0, as waiting for it again would fail.
  auto all_done = [&] {
    for (pid_t& pid : children) {
      if (pid == 0) continue;
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = 0;
      }
    }
    return std::all_of(children.begin(), children.end(), [](pid_t pid) { return pid == 0; });
  };
  while (!all_done()) {
    // Reads the raw file instead of loading it, because a load could hide a torn document behind
    // its fallback.
    auto text = read_text_once(store.config_path());
    ++reads;
    if (!text || !Config::from_json_text(*text)) ++bad_reads;
  }
  EXPECT_EQ(bad_reads, 0) << "of " << reads << " reads";
  EXPECT_EQ(store.load_config().settings.fpsLimit,
            static_cast<std::uint32_t>(kProcesses * kThreads * kIncrements));
}

// Kills a saving process at a random moment, 220 times over. After each kill config.json must hold
// exactly one complete saved document, and lastgood, if present, must parse.
TEST(ConfigStoreProcesses, AKilledSaverLeavesAWholeSavedVersion) {
  TempDir tmp;
  const ConfigStore store(tmp / "data", merge_test_builtins);
  ASSERT_TRUE(store.save_config_file(numbered_config(1)));
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  // The spread of delays lets kills land before, during and between saves. The seed is printed on
  // failure so that the same delays can be drawn again.
  std::uniform_int_distribution<int> delay_us(0, 6000);
  constexpr int kKills = 220;
  // Gives each child its own range of numbers: 300017 could only come from the third. The largest
  // start, 220 * 100000, fits easily in 32 bits.
  constexpr std::uint32_t kPerChild = 100000;

  for (int kill = 1; kill <= kKills; ++kill) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Has no exit of its own, so SIGKILL is what ends the child, and the parent confirms that
      // from its status.
      for (std::uint32_t n = kill * kPerChild;; ++n)
        (void)store.save_config_file(numbered_config(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(pid, SIGKILL);
    const int status = wait_for(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "seed " << seed;

    auto text = read_text_once(store.config_path());
    ASSERT_TRUE(text) << "kill " << kill << ", seed " << seed;
    auto parsed = Config::from_json_text(*text);
    ASSERT_TRUE(parsed) << "kill " << kill << ", seed " << seed << ": "
                        << parsed.error().to_string();
    const std::uint32_t n = parsed->settings.fpsLimit;
    // Accepts 1 from the initial save or a number from this child or an earlier one, since a child
    // killed before its first rename leaves the previous document in place.
    EXPECT_TRUE(n == 1 || (n >= kPerChild && n / kPerChild <= static_cast<std::uint32_t>(kill)))
        << n;
    ASSERT_EQ(*parsed, numbered_config(n)) << "kill " << kill << ", seed " << seed;
    // Early kills may come before a second save has finished, so lastgood need not exist yet.
    if (fs::exists(lastgood_path(store.config_path()))) {
      ASSERT_TRUE(try_read_config(lastgood_path(store.config_path()), nullptr));
    }
  }
  // Kills that landed mid-write leave their temporary files behind; the document never
  // depends on them.
  std::cout << "temporary files left by " << kKills << " kills: " << temp_files_in(tmp / "data")
            << "\n";
  // The next save holds the lock, so nothing it finds can still be written: none stay.
  ASSERT_TRUE(store.save_config_file(numbered_config(2)));
  EXPECT_EQ(temp_files_in(tmp / "data"), 0u);
}

// The names to remove have the form config.json, optionally .lastgood, then exactly two numbers
// and .tmp. The other rows each break that form in one way: one number, a letter, three numbers,
// .bak, another base name, or text after .tmp.
TEST_F(ConfigStoreTest, TakingTheLockRemovesOnlyOrphanedTemporaryFiles) {
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"config.json.4242.7.tmp", true},    {"config.json.lastgood.1.1.tmp", true},
      {"config.json.4242.tmp", false},     {"config.json.x.7.tmp", false},
      {"config.json.4242.7.8.tmp", false}, {"config.json.bak.1.1.tmp", false},
      {"other.json.1.1.tmp", false},       {"config.json.1.1.tmp.keep", false},
  };
  for (const auto& c : cases)
    write_file(data() / c.name, "partial");
  // The name fits the pattern, but it is a directory and so must stay.
  fs::create_directories(data() / "config.json.9.9.tmp");

  // The lock is a temporary that is released at once; taking it, with no load or save, is enough
  // to clear the files.
  ASSERT_TRUE(store_.lock());
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(data() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(data() / "config.json.9.9.tmp"));
}

}  // namespace
}  // namespace lf
