/*
 * Checks the built-in wallpaper catalogue and the merge that adds it to a user's list. The
 * catalogue is serialized to compact JSON and compared with a text assembled here by hand, so a
 * change in any value, member order or number format shows up. The merge tests start from small
 * hand-made lists and expect the existing items to stay in front, untouched, followed by the
 * catalogue items whose ids were not there yet, in catalogue order.
 */
#include "store/builtin_catalog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/codec.h"

namespace lf {
namespace {

// Members every catalogue item shares, written out once for the fixture below.
std::string head(const std::string& id, const std::string& title, const std::string& kind,
                 const std::string& codec) {
  // Leaves the object open and ends in a comma, so the caller must go on with further members and
  // close it. The arguments are pasted in without JSON escaping and must hold no quotes or
  // backslashes.
  return R"({"id":")" + id + R"(","title":")" + title + R"(","path":"","kind":")" + kind +
         R"(","width":3840,"height":2160,"codec":")" + codec +
         R"(","fps":60.0,"addedAt":"2026-12-13T00:00:00Z",)";
}

// Goes last in each item: the first closing brace ends the adjustments, the second ends the item
// that head() opened. Whole floats are spelled with ".0", as the compact text has to match
// character by character.
const std::string kNeutralAdjustments =
    R"("adjustments":{"playbackRate":1.0,"brightness":1.0,"contrast":1.0,"saturation":1.0,)"
    R"("hueShift":0.0,"vignette":0.0,"zoom":1.0,"offsetX":0.0,"offsetY":0.0,"flipH":false,)"
    R"("flipV":false}})";

// The compact text of the whole catalogue, written from the catalogue's table.
std::string golden_catalogue() {
  std::string t = "[";
  // Each item is built from head(), its own members and kNeutralAdjustments, with a comma after it
  // while another item follows. The Chinese text stands unescaped, so the serializer has to write
  // it as it is.
  t += head("builtin-aurora", "极光雪山湖", "shader", "实时渲染") +
       R"("tags":["极光","雪山","写实","4K","内置"],"favorite":true,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"aurora","speed":0.9,"intensity":1.05,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#34d399","colorB":"#38bdf8","colorC":"#070e1d"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-clouds", "云海晨曦", "shader", "实时渲染") +
       R"("tags":["云海","日出","写实","4K","内置"],"favorite":true,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"clouds","speed":0.85,"intensity":1.05,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#f59e0b","colorB":"#60a5fa","colorC":"#0f172a"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-rainwindow", "雨夜霓虹窗", "shader", "实时渲染") +
       R"("tags":["雨滴","夜景","写实","4K","内置"],"favorite":true,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"rainwindow","speed":0.9,"intensity":1.05,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#f59e0b","colorB":"#38bdf8","colorC":"#090d1a"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-nebula", "深空星云", "shader", "实时渲染") +
       R"("tags":["宇宙","星云","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"nebula","speed":0.8,"intensity":1.0,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#a855f7","colorB":"#ec4899","colorC":"#080614"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-ocean", "深海光影", "shader", "实时渲染") +
       R"("tags":["海洋","互动","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"ocean","speed":0.85,"intensity":1.0,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#0ea5e9","colorB":"#22d3ee","colorC":"#041221"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-cybergrid", "赛博霓虹", "shader", "实时渲染") +
       R"("tags":["赛博","音频律动","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"cybergrid","speed":1.0,"intensity":1.1,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#f43f5e","colorB":"#38bdf8","colorC":"#0a0718"},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-spectrum", "声波律动", "shader", "音频响应") +
       R"("tags":["音乐","频谱","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("shader":{"preset":"spectrum","speed":1.0,"intensity":1.2,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#38bdf8","colorB":"#c084fc","colorC":"#070b14"},)" +
       kNeutralAdjustments + ",";
  // From here on the items carry a "scene" member in place of "shader". The member that does not
  // apply is left out altogether, not written as null, and empty texts and lists such as "layers"
  // are still written.
  t += head("builtin-firefly-clock", "星夜萤火时钟", "scene", "动态场景") +
       R"("tags":["时钟","萤火虫","场景","内置"],"favorite":true,"builtin":true,"variants":[],)"
       R"("scene":{"backgroundColorA":"#081226","backgroundColorB":"#172d4f",)"
       R"("parallaxStrength":0.045,"layers":[],)"
       R"("particles":{"kind":"fireflies","count":110,"speed":0.85,"size":1.15,)"
       R"("color":"#fde68a","wind":0.12,"audioPulse":true},)"
       R"("widgets":{"showClock":true,"clock24h":true,"showDate":true,"showSpectrum":true,)"
       R"("showCountdown":false,"countdownTitle":"","countdownDate":"","showSystemStats":false,)"
       R"("showMediaCard":false,"greeting":"保持热爱，奔赴山海","position":"center",)"
       R"("opacity":0.94}},)" +
       kNeutralAdjustments + ",";
  t += head("builtin-sakura-countdown", "樱吹雪纪念时钟", "scene", "动态场景") +
       R"("tags":["樱花","倒计时","时钟","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("scene":{"backgroundColorA":"#140c1c","backgroundColorB":"#2a173b",)"
       R"("parallaxStrength":0.04,"layers":[],)"
       R"("particles":{"kind":"sakura","count":95,"speed":0.8,"size":1.1,)"
       R"("color":"#fbcfe8","wind":0.25,"audioPulse":true},)"
       R"("widgets":{"showClock":true,"clock24h":true,"showDate":true,"showSpectrum":false,)"
       R"("showCountdown":true,"countdownTitle":"新年","countdownDate":"2027-01-01",)"
       R"("showSystemStats":false,"showMediaCard":false,"greeting":"愿岁岁常欢愉，万事皆胜意",)"
       R"("position":"center","opacity":0.95}},)" +
       kNeutralAdjustments + ",";
  // The last item takes no comma after its adjustments, since the closing bracket of the array
  // comes next.
  t += head("builtin-minimal-stats", "极简星尘仪表盘", "scene", "动态场景") +
       R"("tags":["极简","监控","护眼","内置"],"favorite":false,"builtin":true,"variants":[],)"
       R"("scene":{"backgroundColorA":"#060b14","backgroundColorB":"#101d30",)"
       R"("parallaxStrength":0.03,"layers":[],)"
       R"("particles":{"kind":"stars","count":130,"speed":0.5,"size":0.9,)"
       R"("color":"#bae6fd","wind":0.05,"audioPulse":true},)"
       R"("widgets":{"showClock":true,"clock24h":true,"showDate":true,"showSpectrum":true,)"
       R"("showCountdown":false,"countdownTitle":"","countdownDate":"","showSystemStats":true,)"
       R"("showMediaCard":false,"greeting":"","position":"center","opacity":0.92}},)" +
       kNeutralAdjustments;
  t += "]";
  return t;
}

// EXPECT_TRUE does not stop the test, so a failed serialization must not be dereferenced. It is
// reported here and an empty string is returned, which cannot match the golden text.
std::string compact(const std::vector<WallpaperItem>& items) {
  auto text = json::to_text(items, json::Layout::Compact);
  EXPECT_TRUE(text) << text.error().to_string();
  return text ? *text : std::string();
}

// Keeps order and repeated ids, so a comparison shows both where the merge put an item and whether
// it added one twice.
std::vector<std::string> ids(const std::vector<WallpaperItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.push_back(item.id);
  return out;
}

// The path is derived from the title, so two items with the same id but different titles also
// differ in path. Members not set here keep their defaults.
WallpaperItem user_item(std::string id, std::string title) {
  WallpaperItem item;
  item.id = std::move(id);
  item.title = std::move(title);
  item.path = "/media/" + item.title + ".mp4";
  return item;
}

// Written out in catalogue order instead of being read from builtin_wallpapers(), so a reordered,
// added or lost item makes the merge tests fail. An intended catalogue change has to be made here
// and in golden_catalogue().
const std::vector<std::string> kCatalogueIds = {
    "builtin-aurora",        "builtin-clouds",        "builtin-rainwindow",
    "builtin-nebula",        "builtin-ocean",         "builtin-cybergrid",
    "builtin-spectrum",      "builtin-firefly-clock", "builtin-sakura-countdown",
    "builtin-minimal-stats",
};

TEST(BuiltinCatalog, ItemsAreExactlyTheCatalogue) {
  EXPECT_EQ(compact(builtin_wallpapers()), golden_catalogue());
}

// The list in before is both the input and the expected front part of the result, while
// expected_ids covers the whole result.
struct MergeCase {
  const char* name;
  std::vector<WallpaperItem> before;
  std::vector<std::string> expected_ids;
};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives the ids a merge should append when the list already holds the given one. The remaining ids
// keep their order.
std::vector<std::string> catalogue_without(const std::string& id) {
  std::vector<std::string> out;
  for (const auto& c : kCatalogueIds) {
    if (c != id) out.push_back(c);
  }
  return out;
}

// An id already in the list, compared exactly, is what holds a catalogue item back. With a,
// builtin-ocean and z the merge adds the nine others, making twelve; with two nebula items it adds
// nine as well, making eleven.
TEST(MergeBuiltinWallpapers, Cases) {
  WallpaperItem edited_ocean = user_item("builtin-ocean", "my ocean");
  // The flag and the kind both differ from the catalogue's ocean item, so only the id can tell the
  // merge that this item is already there.
  edited_ocean.builtin = false;
  edited_ocean.kind = WallpaperKind::Video;
  const std::vector<MergeCase> cases = {
      {"empty library", {}, kCatalogueIds},
      {"user items stay first",
       {user_item("a", "A"), user_item("b", "B")},
       concat({"a", "b"}, kCatalogueIds)},
      {"an edited built-in keeps its place and values",
       {user_item("a", "A"), edited_ocean, user_item("z", "Z")},
       concat({"a", "builtin-ocean", "z"}, catalogue_without("builtin-ocean"))},
      {"two items with one id both stay, no third",
       {user_item("builtin-nebula", "one"), user_item("builtin-nebula", "two")},
       concat({"builtin-nebula", "builtin-nebula"}, catalogue_without("builtin-nebula"))},
      {"ids match case-sensitively",
       {user_item("BUILTIN-AURORA", "upper")},
       concat({"BUILTIN-AURORA"}, kCatalogueIds)},
      {"an id with surrounding blanks is another id",
       {user_item(" builtin-clouds", "spaced")},
       concat({" builtin-clouds"}, kCatalogueIds)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WallpaperItem> list = c.before;
    merge_builtin_wallpapers(list);
    EXPECT_EQ(ids(list), c.expected_ids);
    // Stops this test before the loop below could index past the end of a list that came back
    // shorter.
    ASSERT_GE(list.size(), c.before.size());
    // Compares whole items, because the id check above would not notice a title, path or flag
    // overwritten with the catalogue's value.
    for (std::size_t i = 0; i < c.before.size(); ++i)
      EXPECT_EQ(list[i], c.before[i]);
  }
}

// Complements the id-based cases by comparing whole items, so an appended entry that has the right
// id but lacks its shader or scene data fails.
TEST(MergeBuiltinWallpapers, AppendsCompleteItemsAndIsIdempotent) {
  std::vector<WallpaperItem> list = {user_item("builtin-spectrum", "mine")};
  merge_builtin_wallpapers(list);
  std::vector<WallpaperItem> expected = {user_item("builtin-spectrum", "mine")};
  // Builds the expected list from the catalogue itself, leaving out the one id the user's item
  // already takes: one item plus nine appended.
  for (auto& item : builtin_wallpapers()) {
    if (item.id != "builtin-spectrum") expected.push_back(item);
  }
  EXPECT_EQ(list, expected);
  // On the second run all ten catalogue ids are present, so nothing may be added, moved or
  // changed.
  merge_builtin_wallpapers(list);
  EXPECT_EQ(list, expected);
}

}  // namespace
}  // namespace lf
