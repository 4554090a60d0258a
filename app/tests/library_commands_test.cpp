/*
 * Exercises the library commands by name: removing wallpapers, adding a web address, changing the
 * taskbar look and saving a snapshot. A call goes through argument reading, the command and the
 * store, and its JSON reply is compared with the configuration on disk, with files and with the
 * queue of pending refreshes. Failure cases also check that nothing was written or queued. Most
 * helpers build small configurations, and each table case gets a new app so that no case sees
 * another's files.
 */
#include "commands/library_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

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
using lf::testing::user_ids;
using lf::testing::write_file;

// The title repeats the id and the path is derived from it. A thumbnail is set only when one is
// given, so the other items play no part in thumbnail clean-up.
WallpaperItem library_item(std::string id, std::optional<fs::path> thumbnail = std::nullopt) {
  WallpaperItem item;
  item.id = std::move(id);
  item.title = item.id;
  item.path = "/media/" + item.id + ".mp4";
  if (thumbnail) item.thumbnail = thumbnail->string();
  return item;
}

ScheduleRule rule_playing(std::string id, std::string wallpaper) {
  ScheduleRule rule;
  rule.id = std::move(id);
  rule.wallpaperId = std::move(wallpaper);
  return rule;
}

Assignment assignment(std::string monitor, std::string wallpaper) {
  Assignment a;
  a.monitorId = std::move(monitor);
  a.wallpaperId = std::move(wallpaper);
  return a;
}

Playlist playlist(std::string id, std::vector<std::string> ids) {
  Playlist p;
  p.id = std::move(id);
  p.wallpaperIds = std::move(ids);
  return p;
}

// Items a, b and c, referenced from everywhere a configuration can name them.
Config referencing_config() {
  Config config;
  // Item b is referenced by playlists, a folder, a rule and a profile, but by no current
  // assignment, which is what lets it be removed without a refresh. Items a and c are both
  // assigned.
  config.wallpapers = {library_item("a"), library_item("b"), library_item("c")};
  config.assignments = {assignment("DISPLAY-1", "a"), assignment("*", "c")};
  config.playlists = {playlist("p1", {"a", "b", "a", "c"}), playlist("p2", {"b"})};
  WallpaperFolder folder;
  folder.id = "f1";
  folder.wallpaperIds = {"b", "a"};
  config.folders = {folder};
  config.schedule.rules = {rule_playing("r-a", "a"), rule_playing("r-b", "b")};
  config.schedule.solar.dawnWallpaperId = "a";
  config.schedule.activePlaylistId = "p2";
  WallpaperProfile profile;
  profile.id = "prof";
  profile.assignments = {assignment("*", "b")};
  config.profiles = {profile};
  config.activeProfileId = "prof";
  return config;
}

// remove_wallpapers / remove_wallpaper

TEST(RemoveWallpapers, DropsTheItemsWithTheirReferencesAndRefreshesOnlyForAnAssignment) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> remaining;
    bool refresh;
  };
  // An unknown id changes nothing, and b goes without a refresh because no assignment names it. In
  // the third case the repeated a and the unknown id do no harm, and the refresh comes from a on
  // DISPLAY-1. In the last it comes from c on "*".
  const std::vector<Case> cases = {
      {{"zzz"}, {"a", "b", "c"}, false},
      {{"b"}, {"a", "c"}, false},
      {{"a", "zzz", "a"}, {"b", "c"}, true},
      {{"b", "c"}, {"a"}, true},
  };
  for (const Case& c : cases) {
    TestApp t;
    const Config before = referencing_config();
    store(t, before);
    const Config reply = config_of(answer(t.call("remove_wallpapers", {{"ids", c.ids}})));
    EXPECT_EQ(reply, stored_config(t)) << "the reply is the record as written";
    EXPECT_EQ(user_ids(reply), c.remaining);
    // The removal is complete when the reply arrives; running the main thread only shows whether a
    // refresh was queued.
    EXPECT_EQ(t.run_main_thread(), c.refresh ? 1 : 0) << c.ids.front();

    const auto kept = [&](const std::string& id) {
      return std::ranges::find(c.remaining, id) != c.remaining.end();
    };
    for (const Assignment& a : reply.assignments)
      EXPECT_TRUE(kept(a.wallpaperId));
    for (const ScheduleRule& r : reply.schedule.rules)
      EXPECT_TRUE(kept(r.wallpaperId));
    // The expected playlist is the old one filtered: from a, b, a, c, removing b leaves a, a, c
    // and removing a leaves b, c.
    std::vector<std::string> playlist;
    for (const std::string& id : before.playlists[0].wallpaperIds) {
      if (kept(id)) playlist.push_back(id);
    }
    EXPECT_EQ(reply.playlists[0].wallpaperIds, playlist) << "order kept, duplicates kept";
    // The second playlist holds only b, so it is emptied when b goes, but the playlist itself
    // stays.
    EXPECT_EQ(reply.playlists[1].wallpaperIds.empty(), !kept("b")) << "a playlist may empty";
    // Not touched: profiles, day-phase slots, the active playlist and profile.
    EXPECT_EQ(reply.profiles, before.profiles);
    // The dawn slot keeps naming a even in the case that removes a.
    EXPECT_EQ(reply.schedule.solar, before.schedule.solar);
    EXPECT_EQ(reply.schedule.activePlaylistId, before.schedule.activePlaylistId);
    EXPECT_EQ(reply.activeProfileId, before.activeProfileId);
  }
}

TEST(RemoveWallpapers, RemovingARuleItemDropsTheWholeRuleAndFolderEntries) {
  TestApp t;
  store(t, referencing_config());
  // The command for a single item takes "id" and not "ids", and has the same effects on references
  // as the one for a list.
  const Config reply = config_of(answer(t.call("remove_wallpaper", {{"id", "a"}})));
  ASSERT_EQ(reply.schedule.rules.size(), 1u);
  EXPECT_EQ(reply.schedule.rules[0].id, "r-b");
  EXPECT_EQ(reply.folders[0].wallpaperIds, (std::vector<std::string>{"b"}));
  // The assignment of a is dropped, not pointed at another item, so only the "*" one remains.
  ASSERT_EQ(reply.assignments.size(), 1u);
  EXPECT_EQ(reply.assignments[0].wallpaperId, "c");
  EXPECT_EQ(t.run_main_thread(), 1);
}

TEST(RemoveWallpapers, UnmatchedIdsRewriteTheFileUnchanged) {
  TestApp t;
  store(t, referencing_config());
  // The form that comes back from loading is stored as the baseline. Any byte that differs after
  // the command is then due to the command and not to a change made by loading.
  const Config stored = t.env.store.load_config();
  fs::remove(t.config_path());
  store(t, stored);
  const std::string before = read_file(t.config_path());
  const Config reply = config_of(answer(t.call("remove_wallpapers", {{"ids", {"nope"}}})));
  EXPECT_EQ(read_file(t.config_path()), before);
  EXPECT_EQ(reply, stored);
  EXPECT_EQ(t.loop.pending(), 0u);
}

TEST(RemoveWallpapers, DeletesOnlyUnsharedThumbnailsInsideTheProgramsThumbnailFolders) {
  TestApp t;
  const fs::path library_thumbs = t.library_dir() / "thumbs";
  const fs::path data_thumbs = t.data_dir() / "thumbs";
  const fs::path outside = t.root() / "elsewhere";
  write_file(library_thumbs / "own.png", "own");
  write_file(library_thumbs / "shared.png", "shared");
  write_file(data_thumbs / "data.png", "data");
  write_file(outside / "outside.png", "outside");
  write_file(outside / "target.png", "target");
  // Two kinds of link lie inside the thumbnail folder: one to a single file outside, and below it
  // one to a whole folder outside. Deleting through either could reach files the program does not
  // own.
  fs::create_symlink(outside / "target.png", library_thumbs / "link.png");
  fs::create_directory_symlink(outside, library_thumbs / "linked-folder");

  Config config;
  // The first two shared items name one file with different spellings, the second with a "." in
  // the path, and keeper holds on to it. The escape path begins in the thumbnail folder but climbs
  // out with "..", so comparing the start of the text would not be enough.
  config.wallpapers = {
      library_item("own", library_thumbs / "own.png"),
      library_item("shared-1", library_thumbs / "shared.png"),
      library_item("shared-2", library_thumbs / "." / "shared.png"),
      library_item("keeper", library_thumbs / "shared.png"),
      library_item("data", data_thumbs / "data.png"),
      library_item("outside", outside / "outside.png"),
      library_item("escape", library_thumbs / ".." / ".." / ".." / "elsewhere" / "outside.png"),
      library_item("link", library_thumbs / "link.png"),
      library_item("through-link", library_thumbs / "linked-folder" / "target.png"),
  };
  store(t, config);
  // All items but keeper are removed in one call, so sharing has to be judged against the items
  // that remain and not against those that leave together.
  const Config reply = config_of(answer(t.call(
      "remove_wallpapers",
      {{"ids",
        {"own", "shared-1", "shared-2", "data", "outside", "escape", "link", "through-link"}}})));
  EXPECT_EQ(user_ids(reply), (std::vector<std::string>{"keeper"}));

  EXPECT_FALSE(fs::exists(library_thumbs / "own.png"));
  EXPECT_FALSE(fs::exists(data_thumbs / "data.png"));
  EXPECT_EQ(read_file(library_thumbs / "shared.png"), "shared") << "the keeper still uses it";
  EXPECT_EQ(read_file(outside / "outside.png"), "outside") << "not the program's folder";
  EXPECT_EQ(read_file(outside / "target.png"), "target");
  // is_symlink looks at the link itself, whereas exists would follow it to the target.
  EXPECT_TRUE(fs::is_symlink(library_thumbs / "link.png")) << "links are left alone";
}

TEST(RemoveWallpapers, AStoreFailureHasItsTextAndRefreshesNothing) {
  // The data folder cannot be used here, so the failure comes from the store and must reach the
  // caller with the command's own prefix before the cause.
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("remove_wallpapers", {{"ids", {"a"}}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("保存配置失败: IO error: ")) << reply.json_text;
  EXPECT_EQ(t.loop.pending(), 0u);
}

// import_web_url

TEST(ImportWebUrl, StoresTheTrimmedAddressFirstWithTheHostAsTitle) {
  struct Case {
    std::string url;
    nlohmann::json title;
    std::string path;
    std::string stored_title;
  };
  // White space around the address and the title is trimmed. The title taken from the address
  // keeps the port, as in example.com:8080, and a title of blanks counts as none, so a.test is
  // used. An address with nothing after the scheme is still accepted and gets an empty title.
  const std::vector<Case> cases = {
      {"  https://example.com:8080/path/x?q=1 \n", nullptr, "https://example.com:8080/path/x?q=1",
       "example.com:8080"},
      {"http://host.test", "  My page  ", "http://host.test", "My page"},
      {"https://a.test/b", "   ", "https://a.test/b", "a.test"},
      {"https://http://inner/x", nullptr, "https://http://inner/x", "inner"},
      {"https://", nullptr, "https://", ""},
  };
  // The id differs on each call, so the test checks its form: "web-" and ten lowercase hex digits.
  const std::regex web_id("web-[0-9a-f]{10}");
  for (const Case& c : cases) {
    TestApp t;
    store(t, referencing_config());
    nlohmann::json args = {{"url", c.url}};
    // The key is left out altogether when the case has no title, which shows that the argument is
    // optional.
    if (!c.title.is_null()) args["title"] = c.title;
    const Config reply = config_of(answer(t.call("import_web_url", args)));
    EXPECT_EQ(reply, stored_config(t));
    ASSERT_FALSE(reply.wallpapers.empty());
    // The new item goes to the front of the list, before a, b and c.
    const WallpaperItem& item = reply.wallpapers.front();
    EXPECT_TRUE(std::regex_match(item.id, web_id)) << item.id;
    EXPECT_EQ(item.path, c.path);
    EXPECT_EQ(item.title, c.stored_title) << c.url;
    EXPECT_EQ(item.kind, WallpaperKind::Web);
    // These values are fixed for web items and do not come from the page, which is why every
    // address gets the same ones.
    EXPECT_EQ(item.width, 3840u);
    EXPECT_EQ(item.height, 2160u);
    EXPECT_EQ(item.codec, "Web URL");
    EXPECT_EQ(item.fps, 60.0f);
    EXPECT_EQ(item.tags, (std::vector<std::string>{"网页", "在线"}));
    EXPECT_FALSE(item.addedAt.empty());
    EXPECT_FALSE(item.thumbnail || item.favorite || item.builtin || item.lastUsedAt);
    // The three items stored beforehand plus the new one make four.
    EXPECT_EQ(user_ids(reply).size(), 4u) << "the others stay";
    EXPECT_EQ(t.loop.pending(), 0u) << "no refresh";
  }
}

TEST(ImportWebUrl, RefusesOtherSchemesAndOverlongAddresses) {
  const std::string scheme = "网页壁纸链接必须以 https:// 或 http:// 开头";
  const std::string too_long = "网页链接长度超过限制";
  const std::string https = "https://";
  struct Case {
    std::string url;
    std::optional<std::string> error;
  };
  // The scheme must match in lower case. It is checked before the length, since the ftp address of
  // 3006 characters gets the scheme error. The limit is inclusive and applies after trimming: 8 +
  // 2040 = 2048 characters pass, even with four blanks around them, and 2049 are refused.
  const std::vector<Case> cases = {
      {"ftp://example.com", scheme},
      {"HTTPS://example.com", scheme},
      {"  ", scheme},
      {"javascript:alert(1)", scheme},
      {"file:///etc/passwd", scheme},
      {"ftp://" + std::string(3000, 'a'), scheme},
      {https + std::string(2048 - https.size(), 'a'), std::nullopt},
      {"  " + https + std::string(2048 - https.size(), 'a') + "  ", std::nullopt},
      {https + std::string(2049 - https.size(), 'a'), too_long},
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto reply = answer(t.call("import_web_url", {{"url", c.url}}));
    // The label is the length and not the address, which would flood the output for the long
    // cases.
    EXPECT_EQ(reply.ok, !c.error) << c.url.size();
    if (c.error) {
      EXPECT_EQ(reply.json_text, *c.error) << c.url.substr(0, 20);
      // A refused address must not even create the configuration file.
      EXPECT_FALSE(fs::exists(t.config_path()));
    }
  }
}

// update_taskbar_appearance

TEST(UpdateTaskbarAppearance, NormalisesTheColourAndClampsTheOpacity) {
  struct Case {
    std::string color;
    double opacity;
    std::string stored_color;
    float stored_opacity;
  };
  // Opacity is held between 0 and 1, so 1.7 becomes 1 and -0.5 becomes 0. A "#" is added only
  // where it is missing: "112233" gains one and "#" stays single. The trimming covers the wide
  // Unicode space as well, and the text after the "#" is not checked, so "red" is stored as
  // "#red".
  const std::vector<Case> cases = {
      {"112233", 1.7, "#112233", 1.0f},
      {"  #abcdef \t", -0.5, "#abcdef", 0.0f},
      {"", 0.25, "#", 0.25f},
      {" \u3000 ", 0.5, "#", 0.5f},
      {"#", 1.0, "#", 1.0f},
      {"red", 0.0, "#red", 0.0f},
  };
  for (const Case& c : cases) {
    // No configuration is stored first, so each case also shows that the command can start without
    // a file.
    TestApp t;
    const Config reply =
        config_of(answer(t.call("update_taskbar_appearance",
                                {{"style", "solid"}, {"color", c.color}, {"opacity", c.opacity}})));
    EXPECT_EQ(reply, stored_config(t));
    EXPECT_EQ(reply.settings.taskbarStyle, TaskbarStyle::Solid);
    EXPECT_EQ(reply.settings.taskbarColor, c.stored_color) << '"' << c.color << '"';
    EXPECT_EQ(reply.settings.taskbarOpacity, c.stored_opacity);
    EXPECT_EQ(t.loop.pending(), 0u) << "no refresh";
  }
}

TEST(UpdateTaskbarAppearance, AStoreFailureHasItsOwnText) {
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("update_taskbar_appearance",
                                   {{"style", "blur"}, {"color", "#000000"}, {"opacity", 0.5}}));
  EXPECT_FALSE(reply.ok);
  // The prefix differs from the one for a failed removal, so the text tells which command could
  // not save.
  EXPECT_TRUE(reply.json_text.starts_with("保存任务栏设置失败: IO error: ")) << reply.json_text;
}

// save_snapshot_png

const std::string kPngBase64 = "iVBORw0KGgo=";  // the eight signature bytes
// The string keeps all eight bytes because none of them is zero. The escape \x89 ends at the P,
// which is not a hex digit.
const std::string kPngBytes = "\x89PNG\r\n\x1a\n";

TEST(SaveSnapshotPng, WritesTheDecodedBytesOverWhatWasThere) {
  TestApp t;
  const fs::path out = t.root() / "shots" / "snap.png";
  // The old file is longer than the new content, 100 bytes against 8, so bytes left over from it
  // would show in the comparison.
  write_file(out, std::string(100, 'x'));
  const auto reply =
      answer(t.call("save_snapshot_png", {{"dataUrl", "data:image/png;base64," + kPngBase64},
                                          {"outPath", out.string()}}));
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, "null");
  EXPECT_EQ(read_file(out), kPngBytes);
  // A temporary file left beside the snapshot would raise this count.
  EXPECT_EQ(lf::testing::names_in(out.parent_path()).size(), 1u) << "nothing else is written";
  EXPECT_FALSE(fs::exists(t.config_path()));
}

TEST(SaveSnapshotPng, DecodeAndWriteErrorsHaveTheirTexts) {
  struct Case {
    std::string data_url;
    std::string out_name;
    std::string prefix;
  };
  // The first three cases fail in decoding: padding left out, a blank after the comma, and a
  // character outside the alphabet. The last two use the bare base64 text, which is accepted
  // without the data prefix, and so they get as far as the write and fail there.
  const std::vector<Case> cases = {
      {"data:image/png;base64,iVBORw0KGgo", "a.png", "快照图片解码失败: "},
      {"data:image/png;base64, iVBORw0KGgo=", "a.png", "快照图片解码失败: "},
      {"data:image/png;base64,iVBOR#0KGgo=", "a.png", "快照图片解码失败: "},
      {kPngBase64, "file/a.png", "保存快照失败: "},
      {kPngBase64, "", "保存快照失败: "},
  };
  for (const Case& c : cases) {
    TestApp t;
    // A regular file takes the place of a folder, so nothing can be created at "file/a.png".
    write_file(t.root() / "file", "regular");
    // An empty name has to stay an empty path; joined to the root it would name the folder itself.
    const fs::path out = c.out_name.empty() ? fs::path() : t.root() / c.out_name;
    const auto reply =
        answer(t.call("save_snapshot_png", {{"dataUrl", c.data_url}, {"outPath", out.string()}}));
    EXPECT_FALSE(reply.ok);
    const std::string& text = reply.json_text;
    // The text must go on after the prefix, so that the cause is reported too.
    EXPECT_TRUE(text.starts_with(c.prefix) && text.size() > c.prefix.size()) << text;
    // Decoding comes before the output is opened, so a bad image leaves no empty file behind.
    EXPECT_FALSE(fs::exists(t.root() / "a.png"));
  }
}

// Argument reading

TEST(LibraryCommandArguments, AreReadInOrderAndTheFirstFailureRunsNothing) {
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string error;  // a prefix for reader errors
  };
  // Several payloads are wrong in more than one place, and the error must name the first argument
  // in reading order. A missing style is reported although color and opacity have the wrong type
  // too. The last case has text that is not base64, but the missing outPath is reported because
  // decoding starts only after all arguments are read.
  const std::vector<Case> cases = {
      {"remove_wallpapers", nlohmann::json::object(),
       "command remove_wallpapers missing required key ids"},
      {"remove_wallpapers", {{"ids", "a"}}, "invalid args `ids` for command `remove_wallpapers`: "},
      {"remove_wallpaper", {{"ids", {"a"}}}, "command remove_wallpaper missing required key id"},
      {"update_taskbar_appearance",
       {{"color", 1}, {"opacity", "x"}},
       "command update_taskbar_appearance missing required key style"},
      {"update_taskbar_appearance",
       {{"style", "neon"}, {"color", 1}},
       "invalid args `style` for command `update_taskbar_appearance`: "},
      {"update_taskbar_appearance",
       {{"style", "solid"}, {"opacity", "x"}},
       "command update_taskbar_appearance missing required key color"},
      {"update_taskbar_appearance",
       {{"style", "solid"}, {"color", "#fff"}, {"opacity", "x"}},
       "invalid args `opacity` for command `update_taskbar_appearance`: "},
      {"import_web_url", {{"title", 1}}, "command import_web_url missing required key url"},
      {"import_web_url",
       {{"url", "https://a"}, {"title", 1}},
       "invalid args `title` for command `import_web_url`: "},
      {"save_snapshot_png",
       {{"outPath", 1}},
       "command save_snapshot_png missing required key dataUrl"},
      {"save_snapshot_png",
       {{"dataUrl", "!!"}},
       "command save_snapshot_png missing required key outPath"},
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto reply = answer(t.call(c.command, c.payload));
    EXPECT_FALSE(reply.ok);
    const std::string& text = reply.json_text;
    EXPECT_TRUE(text.starts_with(c.error)) << c.command << ": " << text;
    EXPECT_FALSE(fs::exists(t.config_path())) << c.command;
    // Together with the absent file, an empty queue shows that the command body did not run.
    EXPECT_EQ(t.loop.pending(), 0u) << c.command;
  }
}

}  // namespace
}  // namespace lf
