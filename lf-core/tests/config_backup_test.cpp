/*
 * Exercises exporting the arrangement part of a stored config to a backup file and importing it
 * again. An export writes settings, playlists, schedule, profiles, folders and the changed
 * adjustments keyed by wallpaper id. An import parses the file, merges it into the stored config
 * with autostart taken from a callback, saves the result and then calls a refresh callback. The
 * tests store a config, run one of the two, and compare the returned config, the stored one and
 * the files on disk. A failed run must leave the earlier backup or config as it was.
 */
#include "store/config_backup.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <set>

#include "json/json_error.h"
#include "support/bounded_child.h"
#include "support/temp_dir.h"
#include "util/file_io.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::names_in;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

// The caller passes the export time in, so the file text is the same on every run and can be
// compared whole.
constexpr std::string_view kExportedAt = "2024-05-01T08:30:00.250+00:00";

// Takes the wording from the standard library, so the expected messages follow the platform's own
// text.
std::string os_message(std::errc code) {
  return std::make_error_code(code).message();
}

WallpaperItem item(std::string id, WallpaperAdjustments adjustments = {}) {
  WallpaperItem item;
  item.title = "Title of " + id;
  item.path = "/media/" + id + ".mp4";
  item.tags = {"tag-" + id};
  // Moved only after the title, path and tag have been built from it; moving it sooner would leave
  // them with an unspecified string.
  item.id = std::move(id);
  item.adjustments = adjustments;
  return item;
}

WallpaperAdjustments brighter(float brightness) {
  WallpaperAdjustments adjustments;
  adjustments.brightness = brightness;
  return adjustments;
}

Playlist playlist(std::string id, std::string name, std::vector<std::string> ids = {}) {
  Playlist playlist;
  playlist.id = std::move(id);
  playlist.name = std::move(name);
  playlist.wallpaperIds = std::move(ids);
  return playlist;
}

WallpaperProfile profile(std::string id, std::string name) {
  WallpaperProfile profile;
  profile.id = std::move(id);
  profile.name = std::move(name);
  return profile;
}

WallpaperFolder folder(std::string id, std::string name) {
  WallpaperFolder folder;
  folder.id = std::move(id);
  folder.name = std::move(name);
  return folder;
}

// A document with something in every part a backup carries and every part it must not touch.
Config sample_config() {
  Config config;
  config.version = 5;
  config.layout = LayoutMode::Span;
  config.assignments = {{.monitorId = "*", .wallpaperId = "sea", .fit = FitMode::Contain}};
  config.activeProfileId = "evening";
  // These values lie inside the allowed ranges, so the clamping done on import leaves them alone
  // and a round trip can be compared exactly.
  WallpaperAdjustments tuned;
  tuned.playbackRate = 1.5f;
  tuned.hueShift = -30.0f;
  tuned.flipV = true;
  tuned.volumeOverride = 0.25f;
  // Later tests rely on this order: 0 and 2 are tuned and go into a backup, while 1 has default
  // adjustments and does not.
  config.wallpapers = {item("sea", tuned), item("forest"), item("city", brighter(1.2f))};
  config.settings.fpsLimit = 30;
  config.settings.uiTheme = UiTheme::Light;
  config.settings.wallpaperDir = "/srv/wallpapers";
  config.settings.appRules = {{.id = "r1", .process = "game.exe"}};
  config.playlists = {{.id = "p1",
                       .name = "Calm",
                       .wallpaperIds = {"sea", "forest"},
                       .intervalSecs = 60,
                       .shuffle = true}};
  config.schedule.playlistEnabled = true;
  config.schedule.activePlaylistId = "p1";
  config.schedule.solar.city = "Oslo";
  config.profiles = {profile("evening", "Evening")};
  config.profiles[0].volume = 0.2f;
  config.folders = {
      {.id = "f1", .name = "Nature", .color = "#00ff00", .wallpaperIds = {"sea", "forest"}}};
  return config;
}

// The same library rearranged since, its tuned items tuned differently.
Config changed_since(const Config& config) {
  Config changed = config;
  changed.settings = Settings{};
  changed.settings.fpsLimit = 144;
  changed.playlists = {playlist("p9", "Other")};
  changed.schedule = ScheduleConfig{};
  changed.profiles = {profile("work", "Work")};
  changed.folders = {folder("f9", "Misc")};
  for (WallpaperItem& entry : changed.wallpapers) {
    // An item with default adjustments has no entry in the backup, so a change made to it here
    // could not be undone by a restore and the round trip would no longer match.
    if (!adjustments_are_default(entry.adjustments)) entry.adjustments = brighter(0.8f);
  }
  return changed;
}

class ConfigBackupTest : public ::testing::Test {
 protected:
  // The "backups" folder does not exist at first. An export will not create it, so tests make it
  // beforehand.
  fs::path backup() const { return tmp_ / "backups/backup.json"; }

  void store(const Config& config) {
    auto saved = store_.save_config_file(config);
    ASSERT_TRUE(saved) << saved.error().to_string();
  }

  void export_ok(const fs::path& path) {
    auto exported = export_config_backup(store_, path, kExportedAt);
    ASSERT_TRUE(exported) << exported.error();
  }

  // A function that returns a value cannot use ASSERT, so a parse failure is noted with EXPECT and
  // an empty payload is returned for the caller's checks to go on with.
  ConfigBackupPayload exported_payload() {
    fs::create_directories(backup().parent_path());
    export_ok(backup());
    auto payload = ConfigBackupPayload::from_json_text(read_file(backup()));
    EXPECT_TRUE(payload) << payload.error().to_string();
    return payload ? *payload : ConfigBackupPayload{};
  }

  // Both callbacks count their calls, which lets a test see whether an import got as far as asking
  // about autostart or refreshing.
  Expected<Config, std::string> import_from(const fs::path& path, bool autostart = false) {
    return import_config_backup(
        store_, path,
        [this, autostart] {
          ++autostart_queries_;
          return autostart;
        },
        [this] { ++refreshes_; });
  }

  Expected<Config, std::string> import_text(std::string_view text, bool autostart = false) {
    write_file(tmp_ / "in.json", text);
    return import_from(tmp_ / "in.json", autostart);
  }

  TempDir tmp_;
  // Built from a path below tmp_, so tmp_ has to be declared first; it is also destroyed after the
  // store.
  ConfigStore store_{tmp_ / "data", nullptr};
  int autostart_queries_ = 0;
  int refreshes_ = 0;
};

// Tolerance depends on the field: brightness 1.004 still counts as default but 1.006 does not,
// playback rate may be off by 0.01, and hue shift must stay under 0.5 either way. A flip or a set
// override is a change whatever its value, since an override of false or 1 is not the same as
// none.
TEST(AdjustmentsAreDefault, ThresholdTable) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this pointer type, so each row can carry its own edit of
    // a fresh default value.
    void (*change)(WallpaperAdjustments&);
    bool is_default;
  };
  using A = WallpaperAdjustments;
  const Case cases[] = {
      {"untouched", [](A&) {}, true},
      {"brightness 1.004", [](A& a) { a.brightness = 1.004f; }, true},
      {"brightness 1.006", [](A& a) { a.brightness = 1.006f; }, false},
      {"brightness 0.996", [](A& a) { a.brightness = 0.996f; }, true},
      {"contrast 1.006", [](A& a) { a.contrast = 1.006f; }, false},
      {"saturation 0.994", [](A& a) { a.saturation = 0.994f; }, false},
      {"zoom 1.006", [](A& a) { a.zoom = 1.006f; }, false},
      {"playback rate 1.01", [](A& a) { a.playbackRate = 1.01f; }, true},
      {"playback rate 0.99", [](A& a) { a.playbackRate = 0.99f; }, true},
      {"playback rate 1.011", [](A& a) { a.playbackRate = 1.011f; }, false},
      {"hue shift 0.49", [](A& a) { a.hueShift = 0.49f; }, true},
      {"hue shift -0.5", [](A& a) { a.hueShift = -0.5f; }, false},
      {"vignette 0.004", [](A& a) { a.vignette = 0.004f; }, true},
      {"vignette 0.005", [](A& a) { a.vignette = 0.005f; }, false},
      {"offset x 0.0019", [](A& a) { a.offsetX = 0.0019f; }, true},
      {"offset y -0.002", [](A& a) { a.offsetY = -0.002f; }, false},
      {"flipped horizontally", [](A& a) { a.flipH = true; }, false},
      {"flipped vertically", [](A& a) { a.flipV = true; }, false},
      {"mute override false", [](A& a) { a.muteOverride = false; }, false},
      {"volume override 1", [](A& a) { a.volumeOverride = 1.0f; }, false},
  };
  for (const Case& c : cases) {
    A adjustments;
    c.change(adjustments);
    EXPECT_EQ(adjustments_are_default(adjustments), c.is_default) << c.name;
  }
}

// Values are cut to the nearest end of the range, not wrapped: a hue shift of -400 becomes -180,
// not -40.
TEST(ClampAdjustments, BringsEveryFieldIntoRange) {
  WallpaperAdjustments wild;
  wild.playbackRate = 0.1f;
  wild.brightness = 3.0f;
  wild.contrast = 0.2f;
  wild.saturation = -1.0f;
  wild.hueShift = -400.0f;
  wild.vignette = 2.0f;
  wild.zoom = 0.5f;
  wild.offsetX = -1.0f;
  wild.offsetY = 0.75f;
  wild.flipH = true;
  wild.muteOverride = true;
  wild.volumeOverride = 1.5f;

  // Starting from a copy means flipH and muteOverride, which have no range, must come through
  // unchanged.
  WallpaperAdjustments expected = wild;
  expected.playbackRate = 0.25f;
  expected.brightness = 1.6f;
  expected.contrast = 0.5f;
  expected.saturation = 0.0f;
  expected.hueShift = -180.0f;
  expected.vignette = 0.8f;
  expected.zoom = 1.0f;
  expected.offsetX = -0.5f;
  expected.offsetY = 0.5f;
  expected.volumeOverride = 1.0f;
  EXPECT_EQ(clamp_adjustments(wild), expected);

  // This second set pushes several fields past the opposite end of the range, so both of their
  // limits are checked.
  WallpaperAdjustments high;
  high.playbackRate = 9.0f;
  high.contrast = 2.0f;
  high.saturation = 2.0f;
  high.hueShift = 400.0f;
  high.vignette = -1.0f;
  high.zoom = 3.0f;
  high.volumeOverride = -0.5f;
  const WallpaperAdjustments clamped = clamp_adjustments(high);
  EXPECT_EQ(clamped.playbackRate, 2.0f);
  EXPECT_EQ(clamped.contrast, 1.6f);
  EXPECT_EQ(clamped.saturation, 1.8f);
  EXPECT_EQ(clamped.hueShift, 180.0f);
  EXPECT_EQ(clamped.vignette, 0.0f);
  EXPECT_EQ(clamped.zoom, 2.5f);
  EXPECT_EQ(clamped.volumeOverride, 0.0f);

  const WallpaperAdjustments in_range = sample_config().wallpapers[0].adjustments;
  EXPECT_EQ(clamp_adjustments(in_range), in_range);
  EXPECT_FALSE(clamp_adjustments(WallpaperAdjustments{}).volumeOverride) << "none stays none";
}

TEST_F(ConfigBackupTest, ExportCarriesTheArrangementsAndOnlyChangedAdjustments) {
  Config config = sample_config();
  config.wallpapers.push_back(item("city", brighter(1.4f)));  // a later duplicate wins
  config.wallpapers.push_back(item("sea"));                   // a default one adds nothing
  store(config);

  const ConfigBackupPayload payload = exported_payload();
  EXPECT_EQ(payload.version, 1u);
  EXPECT_EQ(payload.exportedAt, kExportedAt);
  EXPECT_EQ(payload.settings, config.settings);
  EXPECT_EQ(payload.playlists, config.playlists);
  EXPECT_EQ(payload.schedule, config.schedule);
  EXPECT_EQ(payload.profiles, config.profiles);
  EXPECT_EQ(payload.folders, config.folders);
  // Changed adjustments are gathered by id in list order and default ones are skipped: "city" is
  // first 1.2 and then 1.4, while the second "sea" is default and leaves the first tuning in
  // place.
  const std::map<std::string, WallpaperAdjustments> expected = {
      {"sea", config.wallpapers[0].adjustments}, {"city", brighter(1.4f)}};
  EXPECT_EQ(payload.adjustmentsById, expected);
  // The library itself stays out of the backup. The "wallpaperIds" key of playlists and folders
  // does not match this search.
  EXPECT_EQ(read_file(backup()).find("\"wallpapers\""), std::string::npos);
}

TEST_F(ConfigBackupTest, DefaultAdjustmentsExportAnEmptyObject) {
  Config config = sample_config();
  // 1.004 is within the tolerance, so neither item counts as changed.
  config.wallpapers = {item("a"), item("b", brighter(1.004f))};
  store(config);
  EXPECT_TRUE(exported_payload().adjustmentsById.empty());
  // With nothing to export the member is still written, as an empty object in last place.
  EXPECT_NE(read_file(backup()).find("\n  \"adjustmentsById\": {}\n}"), std::string::npos)
      << read_file(backup());
}

// The whole file is compared, so member order, two-space indents, default values and the absence
// of a final line break are all fixed here, and a new setting means a change to this text. Unset
// members such as the two overrides are left out, while 1.0 keeps its decimal part.
TEST_F(ConfigBackupTest, GoldenText) {
  Config config;
  config.wallpapers = {item("sea", brighter(1.25f))};
  config.playlists = {{.id = "p1", .name = "Calm", .wallpaperIds = {"sea"}}};
  store(config);
  fs::create_directories(backup().parent_path());
  export_ok(backup());
  EXPECT_EQ(read_file(backup()), R"GOLDEN({
  "version": 1,
  "exportedAt": "2024-05-01T08:30:00.250+00:00",
  "settings": {
    "fpsLimit": 60,
    "audio": false,
    "volume": 0.5,
    "pauseOnFullscreen": true,
    "pauseOnMaximized": false,
    "battery": "reduce30",
    "pauseOnBatterySaver": true,
    "autostart": false,
    "hdr": false,
    "mouseParallax": true,
    "audioReactive": true,
    "vramBudgetMb": 512,
    "hideDesktopIcons": false,
    "autoHideIconsSecs": 0,
    "taskbarStyle": "system",
    "taskbarColor": "#1e293b",
    "taskbarOpacity": 0.65,
    "hotkeysEnabled": true,
    "copyOnImport": true,
    "uiTheme": "dark",
    "appRules": [],
    "muteWhenOtherAudio": false,
    "pauseOnRemoteSession": true,
    "pausePerMonitor": true,
    "transitionStyle": "fade",
    "transitionDurationMs": 600,
    "autoAccentColor": false,
    "syncWindowsAccent": false,
    "ledSync": {
      "enabled": false,
      "provider": "openRgb",
      "host": "127.0.0.1",
      "port": 6742,
      "webhookUrl": "",
      "brightness": 0.85,
      "smoothing": 0.45
    },
    "lowBatteryPausePercent": 20,
    "pauseOnHighCpu": false,
    "highCpuThreshold": 85
  },
  "playlists": [
    {
      "id": "p1",
      "name": "Calm",
      "wallpaperIds": [
        "sea"
      ],
      "intervalSecs": 900,
      "shuffle": false
    }
  ],
  "schedule": {
    "rulesEnabled": true,
    "rules": [],
    "solar": {
      "enabled": false,
      "latitude": 39.9042,
      "longitude": 116.4074,
      "city": "北京"
    },
    "playlistEnabled": false,
    "rotateOnStartup": false,
    "rotateOnUnlock": false
  },
  "profiles": [],
  "folders": [],
  "adjustmentsById": {
    "sea": {
      "playbackRate": 1.0,
      "brightness": 1.25,
      "contrast": 1.0,
      "saturation": 1.0,
      "hueShift": 0.0,
      "vignette": 0.0,
      "zoom": 1.0,
      "offsetX": 0.0,
      "offsetY": 0.0,
      "flipH": false,
      "flipV": false
    }
  }
})GOLDEN");
}

TEST_F(ConfigBackupTest, ExportReplacesAnEarlierBackupAndLeavesNoTemporaryFile) {
  fs::create_directories(backup().parent_path());
  // This text does not parse as a backup, so the successful parse below shows that it was
  // replaced.
  write_file(backup(), "an older backup, much longer than nothing at all");
  store(sample_config());
  export_ok(backup());
  EXPECT_TRUE(ConfigBackupPayload::from_json_text(read_file(backup())));
  EXPECT_EQ(names_in(backup().parent_path()), std::set<std::string>{"backup.json"});
}

TEST_F(ConfigBackupTest, ExportFailuresTable) {
  store(sample_config());
  write_file(tmp_ / "plain-file", "x");
  // The folder has something inside it, so the last check can tell that the export left its
  // contents alone.
  fs::create_directories(tmp_ / "occupied/inside");
  struct Case {
    const char* name;
    fs::path target;
    std::errc error;
  };
  const Case cases[] = {
      {"missing folder", tmp_ / "no-such-folder/backup.json", std::errc::no_such_file_or_directory},
      {"below a file", tmp_ / "plain-file/backup.json", std::errc::not_a_directory},
      {"a folder in the way", tmp_ / "occupied", std::errc::is_a_directory},
  };
  // Taken after the store and the obstacles are in place, so any difference later comes from an
  // export, such as a temporary file left behind.
  const std::set<std::string> before = names_in(tmp_.path());
  for (const Case& c : cases) {
    auto exported = export_config_backup(store_, c.target, kExportedAt);
    ASSERT_FALSE(exported) << c.name;
    EXPECT_EQ(exported.error(), "导出配置备份失败: " + os_message(c.error)) << c.name;
    EXPECT_EQ(names_in(tmp_.path()), before) << c.name << ": nothing created, nothing left";
  }
  EXPECT_FALSE(fs::exists(tmp_ / "no-such-folder")) << "the parent folder is not created";
  EXPECT_TRUE(fs::is_directory(tmp_ / "occupied/inside"));
}

// A write that runs out of room part-way (here: the file-size limit) must not cost the user
// the backup already at the target.
TEST_F(ConfigBackupTest, AnExportFailingPartWayKeepsTheEarlierBackup) {
  store(sample_config());
  fs::create_directories(backup().parent_path());
  export_ok(backup());
  const std::string good = read_file(backup());
  Config bigger = sample_config();
  // The extra playlists make the second export differ from the first, so finding the earlier text
  // afterwards means that the file was not touched.
  for (int i = 0; i < 50; ++i) {
    bigger.playlists.push_back(playlist("extra-" + std::to_string(i), "Extra"));
  }
  store(bigger);

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // The size limit and the signal setting apply to a whole process, so the export runs in a child
  // and sends its result back through the pipe.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // By default this signal ends the process when the limit is hit. With it ignored, the write
    // fails with "file too large" instead, which is the error path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    // 512 bytes is far less than the backup needs, so writing starts and then fails.
    const rlimit limit{.rlim_cur = 512, .rlim_max = 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto exported = export_config_backup(store_, backup(), kExportedAt);
    // The child reports through the pipe and leaves with _exit, so it does not return into the
    // test runner or flush output buffers copied from the parent.
    const std::string message = exported ? "succeeded" : exported.error();
    (void)!::write(pipe_fds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its own write end by now; otherwise the loop below would wait forever
  // for the end of the data.
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Tells a normal exit from a child killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));

  EXPECT_EQ(message, "导出配置备份失败: " + os_message(std::errc::file_too_large));
  EXPECT_EQ(read_file(backup()), good);
  EXPECT_EQ(names_in(backup().parent_path()), std::set<std::string>{"backup.json"});
}

TEST_F(ConfigBackupTest, RoundTripRestoresTheArrangements) {
  const Config original = sample_config();
  store(original);
  fs::create_directories(backup().parent_path());
  export_ok(backup());
  store(changed_since(original));

  auto restored = import_from(backup());
  ASSERT_TRUE(restored) << restored.error();
  // Full equality is possible because changed_since alters only what a backup carries.
  EXPECT_EQ(*restored, original);
  EXPECT_EQ(store_.load_config(), original);
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(autostart_queries_, 1);
}

TEST_F(ConfigBackupTest, ARestoreLeavesTheLibraryAndLayoutAlone) {
  const Config original = sample_config();
  store(original);
  fs::create_directories(backup().parent_path());
  export_ok(backup());

  // This config differs both in the parts a backup restores and in those it must leave alone, so a
  // mix-up in either direction shows.
  Config now = changed_since(original);
  now.version = 9;
  now.layout = LayoutMode::PerMonitor;
  now.assignments = {{.monitorId = "DP-1", .wallpaperId = "forest"}};
  now.activeProfileId = std::nullopt;
  now.wallpapers[1].title = "Renamed";
  now.wallpapers[1].adjustments = brighter(0.7f);  // default when backed up: not restored
  now.wallpapers.push_back(item("new-one", brighter(1.3f)));
  store(now);

  auto restored = import_from(backup());
  ASSERT_TRUE(restored) << restored.error();
  Config expected = original;
  expected.version = now.version;
  expected.layout = now.layout;
  expected.assignments = now.assignments;
  expected.activeProfileId = now.activeProfileId;
  // The library comes from the current config, with the new title and the new item. Only "sea" and
  // "city" had entries in the backup, so just these two get their old tuning back; "forest" stays
  // at 0.7 and "new-one" at 1.3.
  expected.wallpapers = now.wallpapers;
  expected.wallpapers[0].adjustments = original.wallpapers[0].adjustments;
  expected.wallpapers[2].adjustments = original.wallpapers[2].adjustments;
  EXPECT_EQ(*restored, expected);
  EXPECT_EQ(store_.load_config(), expected);
}

// Profiles, folders and adjustments are kept when the backup has none, whether the member is
// missing or empty. Settings and schedule are replaced as a whole, so members absent from the file
// go back to their defaults and not to the stored values.
TEST_F(ConfigBackupTest, MissingOrEmptyListsKeepTheStoredOnes) {
  const Config stored = changed_since(sample_config());
  // The text has no closing brace; each case ends it in its own way.
  const std::string head =
      R"({"version": 1, "exportedAt": "x", "settings": {"fpsLimit": 24},
          "playlists": [{"id": "p2"}], "schedule": {"playlistEnabled": true})";
  struct Case {
    const char* name;
    std::string rest;
  };
  const Case cases[] = {
      {"members left out", "}"},
      {"empty lists", R"(, "profiles": [], "folders": [], "adjustmentsById": {}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored again for each case, since the import before it has changed the file.
    store(stored);
    auto restored = import_text(head + c.rest);
    ASSERT_TRUE(restored) << restored.error();
    Config expected = stored;
    expected.settings = Settings{};
    expected.settings.fpsLimit = 24;
    // An entry with only an id is accepted, and its other members take their defaults, including
    // an empty name.
    expected.playlists = {playlist("p2", "")};
    expected.schedule = ScheduleConfig{};
    expected.schedule.playlistEnabled = true;
    EXPECT_EQ(*restored, expected);
    EXPECT_EQ(store_.load_config(), expected);
  }
}

TEST_F(ConfigBackupTest, RestoredAdjustmentsAreClampedAndUnknownIdsIgnored) {
  store(sample_config());
  auto restored = import_text(R"({
    "version": 7, "exportedAt": "2031-01-01T00:00:00+00:00", "settings": {},
    "playlists": [], "schedule": {},
    "adjustmentsById": {
      "forest": {"brightness": 3, "hueShift": -400, "volumeOverride": 1.5, "muteOverride": true},
      "gone": {"zoom": 2}
    },
    "wallpapers": [{"id": "intruder", "title": "Not restored"}]
  })");
  ASSERT_TRUE(restored) << restored.error();

  // Brightness 3 is cut to 1.6, hue shift -400 to -180 and volume 1.5 to 1.
  WallpaperAdjustments forest;
  forest.brightness = 1.6f;
  forest.hueShift = -180.0f;
  forest.volumeOverride = 1.0f;
  forest.muteOverride = true;
  // "sea" and "city" are not named in the file and keep their tuning.
  Config expected = sample_config();
  expected.settings = Settings{};
  // An empty playlist list does replace the stored one, unlike empty profiles or folders.
  expected.playlists = {};
  expected.schedule = ScheduleConfig{};
  expected.wallpapers[1].adjustments = forest;
  EXPECT_EQ(*restored, expected) << "version 7 reads like 1; the extra member is ignored";
  EXPECT_EQ(store_.load_config(), expected);
}

TEST_F(ConfigBackupTest, AutostartComesFromTheInstalledStateNotTheBackup) {
  struct Case {
    bool in_backup;
    bool installed;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string("backup ") + (c.in_backup ? "on" : "off") + ", installed " +
                 (c.installed ? "yes" : "no"));
    Config config = sample_config();
    config.settings.autostart = c.in_backup;
    store(config);
    fs::create_directories(backup().parent_path());
    export_ok(backup());
    // The stored flag is set to the opposite of the installed state, so an import that kept it
    // would fail in each case; in the first two the backup's flag is wrong as well.
    config.settings.autostart = !c.installed;
    store(config);

    auto restored = import_from(backup(), c.installed);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(restored->settings.autostart, c.installed);
    EXPECT_EQ(store_.load_config().settings.autostart, c.installed);
  }
}

// A missing schedule is an error, unlike missing profiles or folders. The reported column is one
// past the closing bracket: the second line of the first case has 17 characters and gives 18, and
// the 16 characters of the short array give 17.
TEST_F(ConfigBackupTest, UnusableBackupsChangeNothing) {
  const std::string valid_head = R"({"version": 1, "exportedAt": "x", "settings": {},)";
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"no schedule", valid_head + "\n \"playlists\": []}",
       "备份文件格式无效: " + json::missing_field_message("schedule") + " at line 2 column 18"},
      {"array form too short", R"([1, "x", {}, []])",
       "备份文件格式无效: " +
           json::invalid_length_message(4, "struct ConfigBackupPayload with 8 elements") +
           " at line 1 column 17"},
      {"version as text", R"({"version": "1"})", ""},
      {"exportedAt as number", R"({"version": 1, "exportedAt": 5})", ""},
      {"repeated key", R"({"version": 1, "version": 1})", ""},
      {"trailing text", valid_head + R"("playlists": [], "schedule": {}} x)", ""},
      {"not json", "backup", ""},
      {"empty", "", ""},
  };
  const Config stored = sample_config();
  store(stored);
  // Comparing the raw text would also show a rewrite that kept the same values in another form.
  const std::string stored_text = read_file(store_.config_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto restored = import_text(c.text);
    ASSERT_FALSE(restored);
    // An empty error in the table means that only the prefix and the presence of a position are
    // checked.
    if (c.error.empty()) {
      EXPECT_TRUE(restored.error().starts_with("备份文件格式无效: ")) << restored.error();
      EXPECT_NE(restored.error().find(" at line "), std::string::npos) << restored.error();
    } else {
      EXPECT_EQ(restored.error(), c.error);
    }
    EXPECT_EQ(read_file(store_.config_path()), stored_text);
  }
  // Parsing comes before either callback, so a bad file must not reach them.
  EXPECT_EQ(autostart_queries_, 0);
  EXPECT_EQ(refreshes_, 0);
}

TEST_F(ConfigBackupTest, UnreadableFilesTable) {
  // The byte e9 is é in Latin-1, but followed by a quote it is not valid UTF-8. The file is
  // refused while being read, so the message speaks of reading and not of a bad format.
  write_file(tmp_ / "latin1.json", "{\"exportedAt\": \"caf\xe9\"}");
  fs::create_directory(tmp_ / "folder.json");
  struct Case {
    const char* name;
    fs::path path;
    std::errc error;
  };
  const Case cases[] = {
      {"missing", tmp_ / "missing.json", std::errc::no_such_file_or_directory},
      {"not utf-8", tmp_ / "latin1.json", std::errc::illegal_byte_sequence},
      {"a folder", tmp_ / "folder.json", std::errc::is_a_directory},
  };
  for (const Case& c : cases) {
    auto restored = import_from(c.path);
    ASSERT_FALSE(restored) << c.name;
    EXPECT_EQ(restored.error(), "读取备份文件失败: " + os_message(c.error)) << c.name;
  }
  // Nothing was stored beforehand, so a config file here could only come from a failed import.
  EXPECT_FALSE(fs::exists(store_.config_path()));
  EXPECT_EQ(refreshes_, 0);
}

TEST_F(ConfigBackupTest, FifosDevicesAndOversizedFilesAreRefusedAtOnce) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo((tmp_ / "pipe.json").c_str(), 0600), 0);
  // Reading this device never reaches an end, and the link shows that the check applies to what
  // the name leads to.
  fs::create_symlink("/dev/zero", tmp_ / "zero.json");
  write_file(tmp_ / "huge.json", "");
  fs::resize_file(tmp_ / "huge.json", kMaxTextFileBytes + 1);  // sparse
  struct Case {
    const char* name;
    std::errc error;
  };
  const Case cases[] = {
      {"pipe.json", std::errc::invalid_argument},
      {"zero.json", std::errc::invalid_argument},
      {"huge.json", std::errc::file_too_large},
  };
  for (const Case& c : cases) {
    // The bounded child keeps a blocked open or an endless read from hanging the whole run; it
    // would show up as a wrong answer instead.
    const auto answer = lf::testing::run_in_bounded_child([&] {
      auto restored = import_from(tmp_ / c.name);
      return restored ? std::string("restored") : restored.error();
    });
    EXPECT_EQ(answer, "读取备份文件失败: " + os_message(c.error)) << c.name;
  }
  EXPECT_FALSE(fs::exists(store_.config_path()));
}

TEST(ConfigBackupStoreFailures, TheRestoreReportsTheStoreError) {
  TempDir tmp;
  write_file(tmp / "plain-file", "x");
  // A non-empty folder at the config file's place cannot be replaced by a file, so the save fails
  // even though the data folder is usable.
  fs::create_directories(tmp / "data/config.json/occupied");
  const std::string text =
      R"({"version": 1, "exportedAt": "x", "settings": {}, "playlists": [], "schedule": {}})";
  // The backup itself is valid, so both failures come from the store and not from parsing.
  write_file(tmp / "in.json", text);
  struct Case {
    const char* name;
    fs::path data_dir;
    std::errc error;
  };
  const Case cases[] = {
      {"no lock file possible", tmp / "plain-file/data", std::errc::not_a_directory},
      {"config.json is a folder", tmp / "data", std::errc::is_a_directory},
  };
  for (const Case& c : cases) {
    int refreshes = 0;
    auto restored = import_config_backup(
        ConfigStore(c.data_dir, nullptr), tmp / "in.json", [] { return false; },
        [&] { ++refreshes; });
    ASSERT_FALSE(restored) << c.name;
    // The message has three layers: the import's prefix, the store's error kind and the system's
    // text.
    EXPECT_EQ(restored.error(), "写入恢复配置失败: IO error: " + os_message(c.error)) << c.name;
    EXPECT_EQ(refreshes, 0) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(tmp / "data/config.json/occupied"));
}

TEST(ConfigBackupImport, TheRefreshRunsAfterTheLocksAreReleased) {
  TempDir tmp;
  const ConfigStore store(tmp / "data", nullptr);
  write_file(
      tmp / "in.json",
      R"({"version": 1, "exportedAt": "x", "settings": {}, "playlists": [], "schedule": {}})");
  // Another thread's load needs both locks; it can finish during the refresh only when the
  // import has let go of them.
  std::future<Config> other_load;
  // The future is declared outside the callback because the destructor of one from std::async
  // waits for its task. Inside, it would block the callback while the import still held the locks,
  // and the test would hang instead of failing.
  bool store_free = false;
  auto restored = import_config_backup(
      store, tmp / "in.json", [] { return false; },
      [&] {
        other_load = std::async(std::launch::async, [&] { return store.load_config(); });
        // Ten seconds is only an upper bound: the wait ends as soon as the load finishes, and
        // store_free stays false if the locks are still held.
        store_free = other_load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      });
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_TRUE(store_free);
  EXPECT_TRUE(import_config_backup(
      store, tmp / "in.json", [] { return false; }, nullptr))
      << "no refresh callback is fine";
}

}  // namespace
}  // namespace lf
