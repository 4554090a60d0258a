#include "commands/library_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "commands/config_commands.h"
#include "commands/creative_commands.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::read_file;
using lf::testing::TestApp;
using lf::testing::TestAppOptions;
using lf::testing::write_file;

platform::IpcReply answer(const TestApp::Outcome& outcome) {
  EXPECT_TRUE(outcome.dispatched);
  EXPECT_EQ(outcome.replies.size(), 1u);
  return outcome.replies.empty() ? platform::IpcReply{false, "<no answer>"} : outcome.replies[0];
}

Config config_of(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  auto config = Config::from_json_text(reply.json_text);
  EXPECT_TRUE(config) << config.error().to_string();
  return config ? *config : Config{};
}

Config stored_config(const TestApp& t) {
  auto config = Config::from_json_text(read_file(t.config_path()));
  EXPECT_TRUE(config) << "config.json does not parse";
  return config ? *config : Config{};
}

void store(TestApp& t, const Config& config) {
  ASSERT_TRUE(t.env.store.save_config_file(config));
}

// The ids of the library items that are not built in, in library order.
std::vector<std::string> user_ids(const Config& config) {
  std::vector<std::string> ids;
  for (const WallpaperItem& item : config.wallpapers) {
    if (!item.builtin) ids.push_back(item.id);
  }
  return ids;
}

const WallpaperItem* item_with_id(const Config& config, std::string_view id) {
  for (const WallpaperItem& item : config.wallpapers) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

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
    EXPECT_EQ(t.run_main_thread(), c.refresh ? 1 : 0) << c.ids.front();

    const auto kept = [&](const std::string& id) {
      return std::ranges::find(c.remaining, id) != c.remaining.end();
    };
    for (const Assignment& a : reply.assignments)
      EXPECT_TRUE(kept(a.wallpaperId));
    for (const ScheduleRule& r : reply.schedule.rules)
      EXPECT_TRUE(kept(r.wallpaperId));
    std::vector<std::string> playlist;
    for (const std::string& id : before.playlists[0].wallpaperIds) {
      if (kept(id)) playlist.push_back(id);
    }
    EXPECT_EQ(reply.playlists[0].wallpaperIds, playlist) << "order kept, duplicates kept";
    EXPECT_EQ(reply.playlists[1].wallpaperIds.empty(), !kept("b")) << "a playlist may empty";
    // Not touched: profiles, day-phase slots, the active playlist and profile.
    EXPECT_EQ(reply.profiles, before.profiles);
    EXPECT_EQ(reply.schedule.solar, before.schedule.solar);
    EXPECT_EQ(reply.schedule.activePlaylistId, before.schedule.activePlaylistId);
    EXPECT_EQ(reply.activeProfileId, before.activeProfileId);
  }
}

TEST(RemoveWallpapers, RemovingARuleItemDropsTheWholeRuleAndFolderEntries) {
  TestApp t;
  store(t, referencing_config());
  const Config reply = config_of(answer(t.call("remove_wallpaper", {{"id", "a"}})));
  ASSERT_EQ(reply.schedule.rules.size(), 1u);
  EXPECT_EQ(reply.schedule.rules[0].id, "r-b");
  EXPECT_EQ(reply.folders[0].wallpaperIds, (std::vector<std::string>{"b"}));
  ASSERT_EQ(reply.assignments.size(), 1u);
  EXPECT_EQ(reply.assignments[0].wallpaperId, "c");
  EXPECT_EQ(t.run_main_thread(), 1);
}

TEST(RemoveWallpapers, UnmatchedIdsRewriteTheFileUnchanged) {
  TestApp t;
  store(t, referencing_config());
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
  fs::create_symlink(outside / "target.png", library_thumbs / "link.png");
  fs::create_directory_symlink(outside, library_thumbs / "linked-folder");

  Config config;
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
  EXPECT_TRUE(fs::is_symlink(library_thumbs / "link.png")) << "links are left alone";
}

TEST(RemoveWallpapers, AStoreFailureHasItsTextAndRefreshesNothing) {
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
  const std::vector<Case> cases = {
      {"  https://example.com:8080/path/x?q=1 \n", nullptr, "https://example.com:8080/path/x?q=1",
       "example.com:8080"},
      {"http://host.test", "  My page  ", "http://host.test", "My page"},
      {"https://a.test/b", "   ", "https://a.test/b", "a.test"},
      {"https://http://inner/x", nullptr, "https://http://inner/x", "inner"},
      {"https://", nullptr, "https://", ""},
  };
  const std::regex web_id("web-[0-9a-f]{10}");
  for (const Case& c : cases) {
    TestApp t;
    store(t, referencing_config());
    nlohmann::json args = {{"url", c.url}};
    if (!c.title.is_null()) args["title"] = c.title;
    const Config reply = config_of(answer(t.call("import_web_url", args)));
    EXPECT_EQ(reply, stored_config(t));
    ASSERT_FALSE(reply.wallpapers.empty());
    const WallpaperItem& item = reply.wallpapers.front();
    EXPECT_TRUE(std::regex_match(item.id, web_id)) << item.id;
    EXPECT_EQ(item.path, c.path);
    EXPECT_EQ(item.title, c.stored_title) << c.url;
    EXPECT_EQ(item.kind, WallpaperKind::Web);
    EXPECT_EQ(item.width, 3840u);
    EXPECT_EQ(item.height, 2160u);
    EXPECT_EQ(item.codec, "Web URL");
    EXPECT_EQ(item.fps, 60.0f);
    EXPECT_EQ(item.tags, (std::vector<std::string>{"网页", "在线"}));
    EXPECT_FALSE(item.addedAt.empty());
    EXPECT_FALSE(item.thumbnail || item.favorite || item.builtin || item.lastUsedAt);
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
    EXPECT_EQ(reply.ok, !c.error) << c.url.size();
    if (c.error) {
      EXPECT_EQ(reply.json_text, *c.error) << c.url.substr(0, 20);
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
  const std::vector<Case> cases = {
      {"112233", 1.7, "#112233", 1.0f},
      {"  #abcdef \t", -0.5, "#abcdef", 0.0f},
      {"", 0.25, "#", 0.25f},
      {" \u3000 ", 0.5, "#", 0.5f},
      {"#", 1.0, "#", 1.0f},
      {"red", 0.0, "#red", 0.0f},
  };
  for (const Case& c : cases) {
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
  EXPECT_TRUE(reply.json_text.starts_with("保存任务栏设置失败: IO error: ")) << reply.json_text;
}

// save_creative_wallpaper

const std::string kPngBase64 = "iVBORw0KGgo=";  // the eight signature bytes
const std::string kPngBytes = "\x89PNG\r\n\x1a\n";

nlohmann::json creative_args(nlohmann::json changes = nlohmann::json::object()) {
  nlohmann::json args = {{"title", "Aurora"},
                         {"kind", "shader"},
                         {"tags", {"mine"}},
                         {"shader", {{"preset", "plasma"}}}};
  args.update(changes);
  return args;
}

std::pair<Config, WallpaperItem> pair_of(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  const auto value = nlohmann::json::parse(reply.json_text, nullptr, false);
  if (!value.is_array() || value.size() != 2) {
    ADD_FAILURE() << reply.json_text;
    return {};
  }
  auto config = Config::from_json_text(value[0].dump());
  auto item = json::from_value<WallpaperItem>(value[1]);
  EXPECT_TRUE(config && item) << reply.json_text;
  if (!config || !item) return {};
  return {*config, *item};
}

TEST(SaveCreativeWallpaper, WithoutAnIdEachSaveIsANewFirstItemWithItsPackage) {
  TestApp t;
  store(t, referencing_config());
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::vector<std::string> ids;
  for (const nlohmann::json& id : {nlohmann::json(nullptr), nlohmann::json("  ")}) {
    const auto [config, item] =
        pair_of(answer(t.call("save_creative_wallpaper", creative_args({{"id", id}}))));
    EXPECT_TRUE(std::regex_match(item.id, uuid)) << item.id;
    EXPECT_EQ(config.wallpapers.front(), item);
    EXPECT_EQ(config, stored_config(t));
    EXPECT_EQ(item.title, "Aurora");
    EXPECT_EQ(item.codec, "实时渲染");
    EXPECT_EQ(item.tags, (std::vector<std::string>{"mine"}));
    ASSERT_TRUE(item.shader);
    EXPECT_EQ(item.shader->preset, "plasma");
    EXPECT_EQ(item.path, (t.library_dir() / "studio" / "Aurora.lfp").string());
    EXPECT_TRUE(fs::is_regular_file(item.path));
    EXPECT_EQ(t.run_main_thread(), 1);
    ids.push_back(item.id);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(user_ids(stored_config(t)), (std::vector<std::string>{ids[1], ids[0], "a", "b", "c"}));
}

TEST(SaveCreativeWallpaper, ReplacingKeepsPlaceFavouriteAdjustmentsAndLastUse) {
  TestApp t;
  Config config = referencing_config();
  WallpaperItem& old = config.wallpapers[1];
  old.favorite = true;
  old.adjustments.brightness = 0.5f;
  old.lastUsedAt = "2024-01-01T00:00:00+00:00";
  old.addedAt = "2000-01-01T00:00:00+00:00";
  old.thumbnail = (t.library_dir() / "thumbs" / "old.png").string();
  store(t, config);

  const auto [reply, item] = pair_of(answer(
      t.call("save_creative_wallpaper", creative_args({{"id", "b"},
                                                       {"title", "  Night  "},
                                                       {"kind", "scene"},
                                                       {"shader", nullptr},
                                                       {"scene", nlohmann::json::object()}}))));
  EXPECT_EQ(user_ids(reply), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(*item_with_id(reply, "b"), item);
  EXPECT_EQ(item.title, "Night");
  EXPECT_EQ(item.codec, "动态场景");
  EXPECT_TRUE(item.favorite);
  EXPECT_EQ(item.adjustments.brightness, 0.5f);
  EXPECT_EQ(item.lastUsedAt, old.lastUsedAt);
  EXPECT_NE(item.addedAt, old.addedAt);
  EXPECT_EQ(item.thumbnail, old.thumbnail) << "no new thumbnail given";
  EXPECT_FALSE(item.shader);
  EXPECT_TRUE(item.scene);
  EXPECT_TRUE(item.variants.empty());
  EXPECT_EQ(item.path, (t.library_dir() / "studio" / "Night.lfp").string());
}

TEST(SaveCreativeWallpaper, ThumbnailIsWrittenOnlyForADecodableTextAndAFileNameId) {
  struct Case {
    nlohmann::json id;
    std::string base64;
    bool written;
  };
  const std::vector<Case> cases = {
      {"b", "data:image/png;base64," + kPngBase64, true},
      {"b", kPngBase64, true},
      {"b", "data:image/png;base64,not base64", false},
      {"b", "iVBORw0KGgo", false},  // padding missing
  };
  for (const Case& c : cases) {
    TestApp t;
    Config config = referencing_config();
    config.wallpapers[1].thumbnail = "/kept/old.png";
    store(t, config);
    const auto [reply, item] = pair_of(answer(t.call(
        "save_creative_wallpaper", creative_args({{"id", c.id}, {"thumbnailBase64", c.base64}}))));
    const fs::path thumb = t.library_dir() / "thumbs" / "b.png";
    if (c.written) {
      EXPECT_EQ(read_file(thumb), kPngBytes);
      EXPECT_EQ(item.thumbnail, thumb.string());
    } else {
      EXPECT_FALSE(fs::exists(thumb)) << c.base64;
      EXPECT_EQ(item.thumbnail, "/kept/old.png") << c.base64;
    }
  }
}

TEST(SaveCreativeWallpaper, IdsThatAreNoFileNameNameNoFile) {
  struct Case {
    std::string id;
    std::string title;
    std::string package;  // empty: none written
  };
  const std::vector<Case> cases = {
      {"../../escape", "Kept", "Kept.lfp"},
      {"../../escape", "  ..  ", ""},
      {"..", " . ", ""},
      {"a/b", "...", ""},
      {"a/b", "", "自定义作品.lfp"},  // a blank title takes the default title
      {"plain-id", "", "自定义作品.lfp"},
      {"plain-id", "a:b?", "a_b_.lfp"},
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto [reply, item] = pair_of(answer(t.call(
        "save_creative_wallpaper",
        creative_args({{"id", c.id}, {"title", c.title}, {"thumbnailBase64", kPngBase64}}))));
    EXPECT_EQ(reply.wallpapers.front(), item);
    EXPECT_EQ(item.id, c.id);
    const bool file_name_id = is_single_file_name(c.id);
    EXPECT_EQ(item.thumbnail.has_value(), file_name_id) << c.id;
    EXPECT_FALSE(fs::exists(t.root() / "escape.png"));
    EXPECT_FALSE(fs::exists(t.library_dir() / "escape.png"));
    if (c.package.empty()) {
      EXPECT_EQ(item.path, "") << c.id << " / " << c.title;
    } else {
      EXPECT_EQ(item.path, (t.library_dir() / "studio" / c.package).string());
      EXPECT_TRUE(fs::is_regular_file(item.path));
    }
    EXPECT_EQ(lf::testing::names_in(t.library_dir() / "studio").size(),
              c.package.empty() ? 0u : 1u);
  }
}

TEST(SaveCreativeWallpaper, APackageThatCannotBeWrittenLeavesAnEmptyPath) {
  TestApp t;
  fs::create_directories(t.library_dir() / "studio" / "Aurora.lfp");  // a folder in its place
  const auto [reply, item] = pair_of(answer(t.call("save_creative_wallpaper", creative_args())));
  EXPECT_EQ(item.path, "");
  EXPECT_EQ(stored_config(t).wallpapers.front(), item) << "the item is saved all the same";
  EXPECT_EQ(t.run_main_thread(), 1);
}

TEST(SaveCreativeWallpaper, OtherKindsHaveNoCodecAndAStoreFailureHasItsOwnText) {
  {
    TestApp t;
    const auto [reply, item] =
        pair_of(answer(t.call("save_creative_wallpaper", creative_args({{"kind", "image"}}))));
    EXPECT_FALSE(item.codec);
  }
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("save_creative_wallpaper", creative_args()));
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("保存创作壁纸失败: IO error: ")) << reply.json_text;
  EXPECT_EQ(t.loop.pending(), 0u);
}

TEST(StudioPackageName, UsesTheTitleElseAFileNameId) {
  EXPECT_EQ(studio_package_name("Aurora", "../x"), "Aurora.lfp");
  EXPECT_EQ(studio_package_name("_", "../x"), "_.lfp");
  EXPECT_EQ(studio_package_name("..", "id-1"), "id-1.lfp");
  EXPECT_EQ(studio_package_name("..", "../x"), std::nullopt);
  EXPECT_EQ(studio_package_name("", std::string("a\0b", 3)), std::nullopt);
}

// save_snapshot_png

TEST(SaveSnapshotPng, WritesTheDecodedBytesOverWhatWasThere) {
  TestApp t;
  const fs::path out = t.root() / "shots" / "snap.png";
  write_file(out, std::string(100, 'x'));
  const auto reply =
      answer(t.call("save_snapshot_png", {{"dataUrl", "data:image/png;base64," + kPngBase64},
                                          {"outPath", out.string()}}));
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, "null");
  EXPECT_EQ(read_file(out), kPngBytes);
  EXPECT_EQ(lf::testing::names_in(out.parent_path()).size(), 1u) << "nothing else is written";
  EXPECT_FALSE(fs::exists(t.config_path()));
}

TEST(SaveSnapshotPng, DecodeAndWriteErrorsHaveTheirTexts) {
  struct Case {
    std::string data_url;
    std::string out_name;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"data:image/png;base64,iVBORw0KGgo", "a.png", "快照图片解码失败: "},
      {"data:image/png;base64, iVBORw0KGgo=", "a.png", "快照图片解码失败: "},
      {"data:image/png;base64,iVBOR#0KGgo=", "a.png", "快照图片解码失败: "},
      {kPngBase64, "file/a.png", "保存快照失败: "},
      {kPngBase64, "", "保存快照失败: "},
  };
  for (const Case& c : cases) {
    TestApp t;
    write_file(t.root() / "file", "regular");
    const fs::path out = c.out_name.empty() ? fs::path() : t.root() / c.out_name;
    const auto reply =
        answer(t.call("save_snapshot_png", {{"dataUrl", c.data_url}, {"outPath", out.string()}}));
    EXPECT_FALSE(reply.ok);
    const std::string& text = reply.json_text;
    EXPECT_TRUE(text.starts_with(c.prefix) && text.size() > c.prefix.size()) << text;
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
      {"save_creative_wallpaper", {{"id", 5}}, "invalid args `id` for command "},
      {"save_creative_wallpaper",
       {{"id", nullptr}, {"kind", "x"}},
       "command save_creative_wallpaper missing required key title"},
      {"save_creative_wallpaper",
       {{"title", "t"}, {"kind", "movie"}, {"tags", 3}},
       "invalid args `kind` for command `save_creative_wallpaper`: "},
      {"save_creative_wallpaper",
       {{"title", "t"}, {"kind", "scene"}, {"tags", {1}}},
       "invalid args `tags` for command `save_creative_wallpaper`: "},
      {"save_creative_wallpaper",
       {{"title", "t"},
        {"kind", "scene"},
        {"tags", nlohmann::json::array()},
        {"shader", "x"},
        {"scene", 1}},
       "invalid args `shader` for command `save_creative_wallpaper`: "},
      {"save_creative_wallpaper",
       {{"title", "t"},
        {"kind", "scene"},
        {"tags", nlohmann::json::array()},
        {"scene", 1},
        {"thumbnailBase64", 2}},
       "invalid args `scene` for command `save_creative_wallpaper`: "},
      {"save_creative_wallpaper",
       {{"title", "t"},
        {"kind", "scene"},
        {"tags", nlohmann::json::array()},
        {"thumbnailBase64", 2}},
       "invalid args `thumbnailBase64` for command `save_creative_wallpaper`: "},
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
    EXPECT_FALSE(fs::exists(t.library_dir() / "studio")) << c.command;
    EXPECT_EQ(t.loop.pending(), 0u) << c.command;
  }
}

TEST(Uuid, VersionFourTexts) {
  const Uuid uuid = random_uuid_v4();
  EXPECT_EQ(uuid[6] >> 4, 4);
  EXPECT_EQ(uuid[8] >> 6, 2);
  const std::string simple = uuid_simple_text(uuid);
  const std::string hyphenated = uuid_hyphenated_text(uuid);
  EXPECT_EQ(simple.size(), 32u);
  EXPECT_EQ(hyphenated.size(), 36u);
  std::string without = hyphenated;
  std::erase(without, '-');
  EXPECT_EQ(without, simple);
  EXPECT_NE(uuid_simple_text(random_uuid_v4()), simple);
}

}  // namespace
}  // namespace lf
