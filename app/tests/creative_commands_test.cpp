/*
 * Sends save_creative_wallpaper calls through a test application and checks the three places where
 * a save leaves its mark: the reply, the stored configuration and the files in the library folder.
 * creative_args builds a valid request that each test changes in a few keys, and pair_of turns the
 * reply back into a configuration and an item. Work queued for the main thread is counted
 * separately, which shows whether a call got as far as announcing its change. Most tests build a
 * fresh TestApp per case, so files and settings do not carry over.
 */
#include "commands/creative_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "commands/config_commands.h"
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

// The pointer refers into config.wallpapers, so it is valid only while that configuration lives
// and its list is not changed. An unknown id gives nullptr.
const WallpaperItem* item_with_id(const Config& config, std::string_view id) {
  for (const WallpaperItem& item : config.wallpapers) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

WallpaperItem library_item(std::string id, std::optional<fs::path> thumbnail = std::nullopt) {
  WallpaperItem item;
  item.id = std::move(id);
  // The title is copied from item.id because the parameter `id` has just been moved from.
  item.title = item.id;
  item.path = "/media/" + item.id + ".mp4";
  if (thumbnail) item.thumbnail = thumbnail->string();
  return item;
}

// Items a, b and c.
Config three_items() {
  Config config;
  config.wallpapers = {library_item("a"), library_item("b"), library_item("c")};
  return config;
}

// save_creative_wallpaper

const std::string kPngBase64 = "iVBORw0KGgo=";  // the eight signature bytes
// The signature is the whole payload, with no image data after it. Thumbnails are thus accepted
// once the base64 decodes, without the picture itself being checked.
const std::string kPngBytes = "\x89PNG\r\n\x1a\n";

// update() replaces whole top-level keys and does not merge nested objects. Passing nullptr for a
// key sends an explicit null, which is how a test switches off the default shader.
nlohmann::json creative_args(nlohmann::json changes = nlohmann::json::object()) {
  nlohmann::json args = {{"title", "Aurora"},
                         {"kind", "shader"},
                         {"tags", {"mine"}},
                         {"shader", {{"preset", "plasma"}}}};
  args.update(changes);
  return args;
}

// A successful reply is a two-element array of configuration and saved item. Problems are recorded
// as test failures and an empty pair is returned, so callers can unpack the result without a
// check.
std::pair<Config, WallpaperItem> pair_of(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  // With exceptions turned off, text that is not JSON gives a discarded value, which then fails
  // the array check below.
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
  store(t, three_items());
  // A version 4 UUID has a 4 at the start of the third group and one of 8, 9, a or b at the start
  // of the fourth.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::vector<std::string> ids;
  // A null id and a blank one both mean "no id", so each makes a new item instead of looking one
  // up.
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
    // One task per save waits for the main thread. The item, the configuration and the package
    // were checked before it runs, so none of them depends on it.
    EXPECT_EQ(t.run_main_thread(), 1);
    ids.push_back(item.id);
  }
  EXPECT_NE(ids[0], ids[1]);
  // New items go to the front, so the second save comes before the first. Both share the title and
  // therefore the package path, but they remain separate items.
  EXPECT_EQ(user_ids(stored_config(t)), (std::vector<std::string>{ids[1], ids[0], "a", "b", "c"}));
}

TEST(SaveCreativeWallpaper, ReplacingKeepsPlaceFavouriteAdjustmentsAndLastUse) {
  TestApp t;
  Config config = three_items();
  // This reference points into `config`, which is not changed after being stored, so `old` can
  // serve as the expected values below.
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
  // 0.5 has an exact binary form, so comparing floats for equality is sound even after the trip
  // through JSON.
  EXPECT_EQ(item.adjustments.brightness, 0.5f);
  EXPECT_EQ(item.lastUsedAt, old.lastUsedAt);
  // Unlike the last use, the time of adding is renewed when an item is replaced.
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
    Config config = three_items();
    config.wallpapers[1].thumbnail = "/kept/old.png";
    store(t, config);
    const auto [reply, item] = pair_of(answer(t.call(
        "save_creative_wallpaper", creative_args({{"id", c.id}, {"thumbnailBase64", c.base64}}))));
    // The thumbnail is named after the item's id, not its title. Text that cannot be decoded
    // writes no file and leaves the old thumbnail in place, while the save itself still succeeds.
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

// The package is named from the title first and the thumbnail from the id alone, so they can fail
// independently. With id "../../escape" and title "Kept" the package is written but the thumbnail
// is not. Titles made of dots give no name, and characters such as ":" and "?" become "_". The
// item is saved under the given id in each case.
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
    // Joined to the thumbs folder, "../../escape.png" would climb out of the library, so the test
    // looks for a stray file at the root and in the library itself.
    EXPECT_FALSE(fs::exists(t.root() / "escape.png"));
    EXPECT_FALSE(fs::exists(t.library_dir() / "escape.png"));
    if (c.package.empty()) {
      EXPECT_EQ(item.path, "") << c.id << " / " << c.title;
    } else {
      EXPECT_EQ(item.path, (t.library_dir() / "studio" / c.package).string());
      EXPECT_TRUE(fs::is_regular_file(item.path));
    }
    // Counting the folder's entries also catches temporary files left behind by the write.
    EXPECT_EQ(lf::testing::names_in(t.library_dir() / "studio").size(),
              c.package.empty() ? 0u : 1u);
  }
}

// A directory cannot be replaced by a package file, so writing fails. That is not treated as an
// error of the command: the item is stored with an empty path and the main-thread task is still
// queued.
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
  // Here the data folder would lie beneath a regular file, so the configuration cannot be stored.
  // The command then fails as a whole, and no main-thread task may be queued for a change that was
  // not saved.
  TestApp t(TestAppOptions{.data_dir_under_file = true});
  const auto reply = answer(t.call("save_creative_wallpaper", creative_args()));
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("保存创作壁纸失败: IO error: ")) << reply.json_text;
  EXPECT_EQ(t.loop.pending(), 0u);
}

// An empty title gives no name at this level, as the default title is put in earlier by the
// command. The id is the fallback, and without a usable id there is no package name.
TEST(StudioPackageName, UsesTheTitleElseAFileNameId) {
  EXPECT_EQ(studio_package_name("Aurora", "../x"), "Aurora.lfp");
  EXPECT_EQ(studio_package_name("_", "../x"), "_.lfp");
  EXPECT_EQ(studio_package_name("..", "id-1"), "id-1.lfp");
  EXPECT_EQ(studio_package_name("..", "../x"), std::nullopt);
  // The explicit length keeps the zero byte in the id. Without it the string would end at "a",
  // which is a valid file name.
  EXPECT_EQ(studio_package_name("", std::string("a\0b", 3)), std::nullopt);
}

// The reading order is id, title, kind, tags, shader, scene, thumbnailBase64. Most cases hold two
// faults, and the error must name the earlier one: with kind "movie" and tags 3 it is `kind`.
// Later cases omit id and shader, which shows that these keys may be missing, whereas title is
// required.
TEST(SaveCreativeWallpaperArguments, AreReadInOrderAndTheFirstFailureRunsNothing) {
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string error;  // a prefix for reader errors
  };
  const std::vector<Case> cases = {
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
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto reply = answer(t.call(c.command, c.payload));
    EXPECT_FALSE(reply.ok);
    const std::string& text = reply.json_text;
    EXPECT_TRUE(text.starts_with(c.error)) << c.command << ": " << text;
    // No configuration file, no studio folder and no queued task together show that arguments are
    // fully read before anything is done.
    EXPECT_FALSE(fs::exists(t.config_path())) << c.command;
    EXPECT_FALSE(fs::exists(t.library_dir() / "studio")) << c.command;
    EXPECT_EQ(t.loop.pending(), 0u) << c.command;
  }
}

}  // namespace
}  // namespace lf
