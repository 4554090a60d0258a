/*
 * Runs the config commands against a TestApp and compares three things: the reply, the stored file
 * and the work left for the main thread. A command that changes the desktop posts one refresh,
 * which run_main_thread carries out and counts, while refused commands must leave both the file
 * and that count alone. Tests for save_config also send the body as text, which has to behave as
 * its parsed tree does. Store failures are provoked by placing the data folder beneath a regular
 * file. The remaining tests cover themes, profiles, thumbnails and the wallpaper folder.
 */
#include "commands/config_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ipc/dispatcher.h"
#include "json/codec.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::answer;
using lf::testing::config_of;
using lf::testing::read_file;
using lf::testing::store;
using lf::testing::stored_config;
using lf::testing::TestApp;
using lf::testing::TestAppOptions;

// The single answer of a call that must have been dispatched.
// get_config

TEST(GetConfig, FirstStartWritesTheBuiltInPackagesAndStoresTheirPaths) {
  TestApp t;
  const Config reply = config_of(answer(t.call("get_config")));
  ASSERT_EQ(reply.wallpapers.size(), 10u);
  for (const WallpaperItem& item : reply.wallpapers) {
    EXPECT_TRUE(item.builtin) << item.id;
    const fs::path package(item.path);
    EXPECT_EQ(package.parent_path(), t.library_dir() / "内置壁纸") << item.id;
    EXPECT_TRUE(fs::is_regular_file(package)) << item.path;
  }
  // The file must hold the same items as the reply, so later loads find the packages by these
  // paths.
  EXPECT_EQ(stored_config(t).wallpapers, reply.wallpapers) << "the paths were stored";
  EXPECT_TRUE(fs::is_directory(t.data_dir() / "crashes")) << "the data folders were made";
  EXPECT_EQ(t.loop.pending(), 0u) << "get_config posts nothing";
}

TEST(GetConfig, AutostartComesFromTheEntryNotFromTheFile) {
  for (const bool installed : {true, false}) {
    TestApp t;
    Config config;
    // The file says the opposite of the entry, so the reply can match only if it was taken from
    // the entry.
    config.settings.autostart = !installed;
    store(t, config);
    t.autostart_installed = installed;
    EXPECT_EQ(config_of(answer(t.call("get_config"))).settings.autostart, installed);
    EXPECT_EQ(stored_config(t).settings.autostart, !installed) << "the file keeps its own";
  }
}

TEST(GetConfig, ASecondCallFindsThePackagesAndChangesNothing) {
  TestApp t;
  const Config first = config_of(answer(t.call("get_config")));
  // The file is compared as bytes, so even a rewrite that merely changed its formatting would
  // show.
  const std::string file = read_file(t.config_path());
  EXPECT_EQ(config_of(answer(t.call("get_config"))), first);
  EXPECT_EQ(read_file(t.config_path()), file);
}

// save_config

TEST(SaveConfig, AnEmptyObjectSavesAndRepliesTheDefaultDocument) {
  TestApp t;
  const Config reply =
      config_of(answer(t.call("save_config", {{"config", nlohmann::json::object()}})));
  EXPECT_EQ(reply, Config{});
  EXPECT_EQ(reply.version, 3u);
  EXPECT_TRUE(reply.wallpapers.empty());
  // What is stored is the complete default document, not the empty object that was sent.
  EXPECT_EQ(read_file(t.config_path()), *write_config_json(Config{}));
}

TEST(SaveConfig, AppliesTheThemeAndPostsOneRefresh) {
  TestApp t;
  const auto reply = answer(t.call(
      "save_config", {{"config", {{"settings", {{"uiTheme", "eyecare"}, {"fpsLimit", 30}}}}}}));
  EXPECT_EQ(config_of(reply).settings.fpsLimit, 30u);
  // The command has already replied, but the window changes only when the posted work runs in the
  // next step.
  EXPECT_FALSE(t.main_window().appearance_set()) << "window work waits for the main thread";
  EXPECT_EQ(t.run_main_thread(), 1);
  EXPECT_EQ(t.engine.last_host, t.host);
  // Eyecare has no window appearance of its own and uses the light one.
  EXPECT_EQ(t.main_window().appearance(), platform::Appearance::Light);
}

TEST(SaveConfig, UnknownSettingsKeysAreIgnoredAndNullSettingsRefused) {
  TestApp t;
  const auto kept = answer(t.call(
      "save_config", {{"config", {{"settings", {{"fpsLimit", 24}, {"noSuchKey", {1, 2}}}}}}}));
  EXPECT_EQ(config_of(kept).settings.fpsLimit, 24u);
  // Runs the refresh posted by the first save, so the count at the end of the test belongs to the
  // refused save alone.
  t.run_main_thread();
  const std::string before = read_file(t.config_path());

  // An explicit null is not the same as a missing key: leaving settings out gives defaults, while
  // null is refused.
  const auto refused = answer(t.call("save_config", {{"config", {{"settings", nullptr}}}}));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.json_text,
            "invalid args `config` for command `save_config`: invalid type: null, expected struct "
            "Settings");
  EXPECT_EQ(read_file(t.config_path()), before);
  EXPECT_EQ(t.run_main_thread(), 0) << "a refused save refreshes nothing";
}

// Sends the body unparsed and returns the answers without waiting, so it suits only commands that
// answer before invoke_handler returns.
std::vector<platform::IpcReply> text_call(TestApp& t, const std::string& command,
                                          std::string body) {
  auto replies = std::make_shared<lf::testing::Replies>();
  platform::IpcCall ipc = lf::testing::make_call(command, nullptr, replies);
  ipc.payload = platform::JsonText{std::move(body)};
  EXPECT_TRUE(invoke_handler(t.app, ipc));
  return replies->all();
}

// A body sent as text gets the reply, and leaves the file, that its parsed tree does.
TEST(SaveConfig, ABodyTextSavesAndAnswersAsItsTreeDoes) {
  // The list mixes bodies that the text read can handle with ones it leaves to the tree, such as a
  // repeated config key or a version given as a string. Whichever way is taken must not show in
  // the reply or the file.
  for (const std::string body : {
           R"({"config":{"settings":{"fpsLimit":24,"volume":-0,"noSuchKey":[1,2]}}})",
           R"({"config":{"version":1,"layout":"span"},"other":true})",
           R"({"config":{"settings":null}})",
           R"({"config":{"version":"3"}})",
           R"({"config":{},"config":{"version":2}})",
           R"({"config":null})",
           R"([])",
       }) {
    // Two separate apps, so that neither save can start from the file the other one wrote.
    TestApp by_text;
    TestApp by_tree;
    const auto text_replies = text_call(by_text, "save_config", body);
    const auto tree_replies = by_tree.call("save_config", nlohmann::json::parse(body)).replies;
    ASSERT_EQ(text_replies.size(), 1u) << body;
    ASSERT_EQ(tree_replies.size(), 1u) << body;
    EXPECT_EQ(text_replies[0].ok, tree_replies[0].ok) << body;
    EXPECT_EQ(text_replies[0].json_text, tree_replies[0].json_text) << body;
    // Refused bodies write no file, so existence is compared first and the contents only where
    // there are any.
    EXPECT_EQ(std::filesystem::exists(by_text.config_path()),
              std::filesystem::exists(by_tree.config_path()))
        << body;
    if (std::filesystem::exists(by_tree.config_path())) {
      EXPECT_EQ(read_file(by_text.config_path()), read_file(by_tree.config_path())) << body;
    }
  }
}

TEST(SaveConfig, ABodyTextThatIsNotJsonIsRefusedByEveryCommand) {
  // A number out of range is not JSON to the parse either, even where it would be skipped.
  for (const char* body : {R"({"config":{}} and more)", R"({"config":{"future":1e999}})"}) {
    // get_config needs no arguments and set_ui_theme isn't given its theme here, yet both answer
    // with the same text. The body is therefore parsed before a command looks at its arguments.
    for (const char* command : {"save_config", "get_config", "set_ui_theme"}) {
      TestApp t;
      const auto replies = text_call(t, command, body);
      ASSERT_EQ(replies.size(), 1u) << command;
      EXPECT_FALSE(replies[0].ok) << command;
      EXPECT_EQ(replies[0].json_text, "invalid arguments: not JSON") << command << body;
      EXPECT_FALSE(std::filesystem::exists(t.config_path())) << command << body;
    }
  }
}

TEST(SaveConfig, ApplicationRulesAreCleanedBeforeSaving) {
  TestApp t;
  // Trimmed and compared without case, "  game.EXE " is the same process as "Game.exe", and its
  // condition and action match too, so r2 is dropped as a duplicate and the earlier r1 stays. The
  // process of r3 is only spaces, so that rule goes as well.
  const nlohmann::json rules = nlohmann::json::array({
      {{"id", "r1"}, {"process", "Game.exe"}, {"condition", "foreground"}, {"action", "pause"}},
      {{"id", "r2"}, {"process", "  game.EXE "}, {"condition", "foreground"}, {"action", "pause"}},
      {{"id", "r3"}, {"process", "   "}, {"condition", "running"}, {"action", "mute"}},
  });
  const Config reply =
      config_of(answer(t.call("save_config", {{"config", {{"settings", {{"appRules", rules}}}}}})));
  ASSERT_EQ(reply.settings.appRules.size(), 1u);
  EXPECT_EQ(reply.settings.appRules[0].id, "r1");
  EXPECT_EQ(stored_config(t).settings.appRules, reply.settings.appRules);
}

TEST(SaveConfig, VersionIsStoredAsReceived) {
  TestApp t;
  EXPECT_EQ(config_of(answer(t.call("save_config", {{"config", {{"version", 1}}}}))).version, 1u);
  // The save leaves the number alone and raising it is left to loading, so the file still says 1
  // while load_config gives 3.
  EXPECT_EQ(stored_config(t).version, 1u);
  EXPECT_EQ(t.env.store.load_config().version, 3u) << "the next load raises it";
}

TEST(SaveConfig, AStoreFailureIsReportedAndNothingElseHappens) {
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("save_config", {{"config", nlohmann::json::object()}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("保存配置失败: IO error: ")) << reply.json_text;
  // The refresh is posted only after a successful save; otherwise the desktop would be refreshed
  // for settings that were never stored.
  EXPECT_EQ(t.loop.pending(), 0u);
}

// set_ui_theme

TEST(SetUiTheme, StoresTheThemeAndSetsTheMainWindowAppearance) {
  // An appearance of nullopt means the window follows the system. That differs from a window that
  // was never touched, which is why appearance_set is checked separately.
  struct Case {
    const char* theme;
    UiTheme stored;
    std::optional<platform::Appearance> appearance;
  };
  for (const Case& c : {Case{"eyecare", UiTheme::Eyecare, platform::Appearance::Light},
                        Case{"light", UiTheme::Light, platform::Appearance::Light},
                        Case{"dark", UiTheme::Dark, platform::Appearance::Dark},
                        Case{"system", UiTheme::System, std::nullopt}}) {
    TestApp t;
    const auto reply = answer(t.call("set_ui_theme", {{"theme", c.theme}}));
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.json_text, "null");
    EXPECT_EQ(stored_config(t).settings.uiTheme, c.stored) << c.theme;
    // The result counts surface refreshes, so it is zero here although the window's appearance
    // does change.
    EXPECT_EQ(t.run_main_thread(), 0) << "no surface refresh";
    EXPECT_TRUE(t.main_window().appearance_set());
    EXPECT_EQ(t.main_window().appearance(), c.appearance) << c.theme;
  }
}

TEST(SetUiTheme, AnUnknownSpellingStoresNothing) {
  TestApp t;
  // Variant names are matched with their case, so the capital E makes this an unknown theme.
  const auto reply = answer(t.call("set_ui_theme", {{"theme", "Eyecare"}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text,
            "invalid args `theme` for command `set_ui_theme`: unknown variant `Eyecare`, expected "
            "one of `dark`, `light`, `eyecare`, `system`");
  EXPECT_FALSE(fs::exists(t.config_path()));
  // Runs whatever might have been posted, so that a late change to the window could not be missed.
  t.run_main_thread();
  EXPECT_FALSE(t.main_window().appearance_set());
}

TEST(SetUiTheme, AStoreFailureKeepsTheWindowAsItWas) {
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("set_ui_theme", {{"theme", "light"}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("保存界面主题失败: IO error: ")) << reply.json_text;
  // Storing comes before the window change: a theme that could not be saved must not show either.
  t.run_main_thread();
  EXPECT_FALSE(t.main_window().appearance_set());
}

// apply_wallpaper_profile

Config config_with_profiles() {
  // The two profiles differ on purpose. The volume of 1.7 and the opacity of -0.5 in "loud" lie
  // outside 0 to 1 and it names no playlist, while "with-playlist" names one that differs from the
  // schedule's "pl-kept".
  Config config;
  config.schedule.activePlaylistId = "pl-kept";
  WallpaperProfile loud;
  loud.id = "loud";
  loud.name = "Loud";
  loud.layout = LayoutMode::PerMonitor;
  loud.assignments = {Assignment{"DISPLAY-1", "w1", FitMode::Contain},
                      Assignment{"DISPLAY-2", "w2", FitMode::Center}};
  loud.audio = true;
  loud.volume = 1.7f;
  loud.hideDesktopIcons = true;
  loud.taskbarStyle = TaskbarStyle::Blur;
  loud.taskbarColor = "#000000";
  loud.taskbarOpacity = -0.5f;
  WallpaperProfile with_playlist;
  with_playlist.id = "with-playlist";
  with_playlist.activePlaylistId = "pl-2";
  config.profiles = {loud, with_playlist};
  return config;
}

TEST(ApplyWallpaperProfile, CopiesTheProfileWithClampedLevels) {
  TestApp t;
  store(t, config_with_profiles());
  const Config reply =
      config_of(answer(t.call("apply_wallpaper_profile", {{"profileId", "loud"}})));
  EXPECT_EQ(reply.layout, LayoutMode::PerMonitor);
  // The helper builds the same config again on each call, so it serves as an untouched copy to
  // compare with.
  EXPECT_EQ(reply.assignments, config_with_profiles().profiles[0].assignments);
  EXPECT_TRUE(reply.settings.audio);
  // The volume of 1.7 is cut to 1.0, and further down the opacity of -0.5 is raised to 0.0. Only
  // the settings are clamped; the stored profile keeps its own numbers.
  EXPECT_EQ(reply.settings.volume, 1.0f);
  EXPECT_TRUE(reply.settings.hideDesktopIcons);
  EXPECT_EQ(reply.settings.taskbarStyle, TaskbarStyle::Blur);
  EXPECT_EQ(reply.settings.taskbarColor, "#000000");
  EXPECT_EQ(reply.settings.taskbarOpacity, 0.0f);
  EXPECT_EQ(reply.schedule.activePlaylistId, "pl-kept") << "a profile without one keeps it";
  EXPECT_EQ(reply.activeProfileId, "loud");
  EXPECT_EQ(reply.profiles, config_with_profiles().profiles) << "the profile is unchanged";
  EXPECT_EQ(stored_config(t), reply);
  EXPECT_EQ(t.run_main_thread(), 1);
}

TEST(ApplyWallpaperProfile, AProfilePlaylistReplacesTheScheduleOne) {
  TestApp t;
  store(t, config_with_profiles());
  const Config reply =
      config_of(answer(t.call("apply_wallpaper_profile", {{"profileId", "with-playlist"}})));
  EXPECT_EQ(reply.schedule.activePlaylistId, "pl-2");
  EXPECT_EQ(reply.activeProfileId, "with-playlist");
}

TEST(ApplyWallpaperProfile, AnUnknownIdWritesNothing) {
  TestApp t;
  store(t, config_with_profiles());
  const std::string before = read_file(t.config_path());
  // Ids are compared exactly: neither a different case nor a trailing space finds "loud".
  for (const char* id : {"nope", "Loud", "loud "}) {
    const auto reply = answer(t.call("apply_wallpaper_profile", {{"profileId", id}}));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json_text, "找不到指定的桌面方案预设");
  }
  EXPECT_EQ(read_file(t.config_path()), before);
  EXPECT_EQ(t.run_main_thread(), 0);
}

TEST(ApplyWallpaperProfile, ALockFailureRepliesTheSystemTextAlone) {
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("apply_wallpaper_profile", {{"profileId", "loud"}}));
  EXPECT_FALSE(reply.ok);
  // Unlike the saves above, this command puts no prefix of its own before the system's text.
  EXPECT_EQ(reply.json_text, std::make_error_code(std::errc::not_a_directory).message());
}

// save_thumbnail_base64

constexpr std::string_view kPngBase64 = "iVBORw0KGgoAAAANSUhEUg==";
// The length must be given, because the bytes contain zeros and a plain C string would end at the
// first one. The 16 bytes are the eight of the PNG signature, four of the chunk length and the
// four letters IHDR. They match the base64 text: 24 characters with two pads give 18 - 2 = 16.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

Config config_with_item(const std::string& id) {
  Config config;
  WallpaperItem item;
  item.id = id;
  item.title = "Item";
  config.wallpapers = {item};
  return config;
}

TEST(SaveThumbnail, DecodesADataUrlOrBareBase64IntoTheSameFile) {
  // A prefix up to the comma is optional, so both forms must decode to the same bytes.
  for (const std::string& data_url :
       {"data:image/png;base64," + std::string(kPngBase64), std::string(kPngBase64)}) {
    TestApp t;
    store(t, config_with_item("w1"));
    const Config reply = config_of(
        answer(t.call("save_thumbnail_base64", {{"wallpaperId", "w1"}, {"dataUrl", data_url}})));
    const fs::path file = t.library_dir() / "thumbs" / "w1.png";
    EXPECT_EQ(read_file(file), kPngBytes) << data_url;
    EXPECT_EQ(reply.wallpapers.at(0).thumbnail, file.string());
    EXPECT_EQ(stored_config(t), reply);
    EXPECT_EQ(t.run_main_thread(), 0) << "no surface refresh";
  }
}

TEST(SaveThumbnail, AnUnknownIdWritesTheFileAndLeavesTheConfigAsItWas) {
  TestApp t;
  store(t, config_with_item("w1"));
  const Config before = t.env.store.load_config();
  // The file is named after the id that was sent, without asking whether such an item exists. No
  // item takes the thumbnail, so the config comes back unchanged.
  const Config reply = config_of(
      answer(t.call("save_thumbnail_base64", {{"wallpaperId", "other"}, {"dataUrl", kPngBase64}})));
  EXPECT_EQ(reply, before);
  EXPECT_EQ(read_file(t.library_dir() / "thumbs" / "other.png"), kPngBytes);
}

TEST(SaveThumbnail, IdsThatAreNotOneFileNameWriteNothing) {
  // The id becomes a file name, so separators, the two dot names, an empty id and an embedded zero
  // byte are refused. The explicit length of 3 keeps the part of the last id after the zero.
  for (const std::string& id :
       std::vector<std::string>{"a/b", "../escape", "", ".", "..", std::string("a\0b", 3)}) {
    TestApp t;
    const auto reply =
        answer(t.call("save_thumbnail_base64", {{"wallpaperId", id}, {"dataUrl", kPngBase64}}));
    EXPECT_FALSE(reply.ok) << id;
    EXPECT_EQ(reply.json_text, "缩略图文件名无效: " + id);
    EXPECT_FALSE(fs::exists(t.config_path())) << id;
    // Counts regular files under the whole root, not just in the thumbs folder, so that
    // "../escape" could not slip past by landing one level up.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(t.root())) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 0u) << id;
  }
}

TEST(SaveThumbnail, RefusesBase64ThatIsNotStrictlyPadded) {
  TestApp t;
  store(t, config_with_item("w1"));
  const std::string before = read_file(t.config_path());
  struct Case {
    std::string data_url;
    std::string error;
  };
  // The first text has 11 characters, which is not a multiple of four. In the second, offsets
  // count from after the comma: i, V and B are 0 to 2, so the space is at 3. The third uses the
  // URL alphabet, whose '-' is refused at offset 8.
  for (const Case& c :
       {Case{"iVBORw0KGgo", "缩略图解码失败: invalid length 11"},
        Case{"data:,iVB Rw==", "缩略图解码失败: invalid symbol byte 0x20 at offset 3"},
        Case{"iVBORw0K-_8=", "缩略图解码失败: invalid symbol '-' at offset 8"}}) {
    const auto reply =
        answer(t.call("save_thumbnail_base64", {{"wallpaperId", "w1"}, {"dataUrl", c.data_url}}));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json_text, c.error);
  }
  EXPECT_FALSE(fs::exists(t.library_dir() / "thumbs" / "w1.png"));
  EXPECT_EQ(read_file(t.config_path()), before);
}

TEST(SaveThumbnail, AFileThatCannotBeWrittenRepliesTheSystemText) {
  TestApp t;
  store(t, config_with_item("w1"));
  // A regular file takes the place of the thumbs folder, so the thumbnail has nowhere to go.
  lf::testing::write_file(t.library_dir() / "thumbs", "not a folder");
  const auto reply =
      answer(t.call("save_thumbnail_base64", {{"wallpaperId", "w1"}, {"dataUrl", kPngBase64}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, std::make_error_code(std::errc::not_a_directory).message());
  // The path is stored only once the file has been written, so a failed write leaves no item
  // pointing at a missing picture.
  EXPECT_FALSE(stored_config(t).wallpapers.at(0).thumbnail);
}

// open_wallpaper_dir

TEST(OpenWallpaperDir, WritesTheBuiltInPackagesThenOpensTheFolder) {
  TestApp t;
  const auto reply = answer(t.call("open_wallpaper_dir"));
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json_text, "null");
  EXPECT_EQ(t.opener.opened(), (std::vector<std::string>{t.library_dir().string()}));
  // The distance between the two iterators is the number of entries in the folder, one for each
  // built-in package.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(t.library_dir() / "内置壁纸"), fs::directory_iterator{}),
      10);
  EXPECT_FALSE(fs::exists(t.config_path())) << "nothing is saved";
}

TEST(OpenWallpaperDir, AnOpenerFailureIsReported) {
  TestApp t;
  t.opener.fail_with("no handler");
  const auto reply = answer(t.call("open_wallpaper_dir"));
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "无法在访达中打开壁纸目录: no handler");
}

TEST(SingleFileName, AcceptsOnlyOneNameComponent) {
  // Dots are refused only as the whole name "." or "..", so ".hidden" and "a..b" pass. A backslash
  // is an ordinary character here, not a separator.
  for (const char* ok : {"w1", "builtin-aurora", ".hidden", "a..b", "名字", "a\\b"}) {
    EXPECT_TRUE(is_single_file_name(ok)) << ok;
  }
  // A slash is refused in any position, even at the end, where "a/" would still name just one
  // folder. The explicit length makes the last case a single zero byte rather than an empty
  // string.
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "/", "a/", "/a", std::string("\0", 1)}) {
    EXPECT_FALSE(is_single_file_name(bad)) << bad;
  }
}

}  // namespace
}  // namespace lf
