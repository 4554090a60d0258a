/*
 * Pins down the JSON form of a library item and of the shader, variant and adjustment records
 * inside it. Input is read both from text and from a parsed JSON value, and the two ways must
 * agree on results and on errors. Output is compared as compact text, so member order and number
 * format are part of what is checked. The later tests cover the two writers' treatment of floats
 * and the readers for lists and single arguments.
 */
#include "model/wallpaper_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;

// Factors rest at 1.0 and shifts at 0.0. The volume and mute overrides are missing because they
// are written only once set; the muteOverride rows below show that even false counts as set.
constexpr std::string_view kNeutralAdjustments =
    R"({"playbackRate":1.0,"brightness":1.0,"contrast":1.0,"saturation":1.0,"hueShift":0.0,)"
    R"("vignette":0.0,"zoom":1.0,"offsetX":0.0,"offsetY":0.0,"flipH":false,"flipV":false})";

// The optional members, such as shader, fps and thumbnail, are left out when unset and not written
// as null. That leaves the twelve below.
TEST(WallpaperItem, EmptyObjectHasTwelveMembers) {
  const std::string expected =
      R"({"id":"","title":"","path":"","kind":"video","width":0,"height":0,"addedAt":"",)"
      R"("tags":[],"favorite":false,"builtin":false,"variants":[],"adjustments":)" +
      std::string(kNeutralAdjustments) + "}";
  // The text reader, the value reader and a default-constructed item must give the same text, so
  // the defaults of reading and of the type cannot drift apart.
  auto read = test::read_text<WallpaperItem>("{}");
  EXPECT_EQ(read.text, expected);
  EXPECT_EQ(test::read_value<WallpaperItem>("{}").text, expected);
  EXPECT_EQ(test::compact(WallpaperItem{}), expected);
}

// Null means absent for the optional members and is an error for the others. Records may also come
// as arrays filled by position, so ["a","b"] sets id and title, and the rest keep their defaults.
// A kind may be a plain name or an object with one member whose value is null.
TEST(WallpaperItem, EdgeCases) {
  const auto item = readers_of<WallpaperItem>;
  // Integers are strict: 4294967295 fits the width, 4294967296 is out of range, and 1920.0 is the
  // wrong type although it is whole. Floats are lenient, so fps takes 30 and writes 30.0. Values
  // are not checked for sense: a zoom of -1 and repeated tags are kept. Many rows expect just a
  // fragment of the output or error, which lets them name the one thing they are about.
  expect_both({
      {"null optional members are absent", item,
       R"({"shader":null,"codec":null,"fps":null,"durationMs":null,"thumbnail":null,)"
       R"("scene":null,"lastUsedAt":null})",
       R"(ok {"id":"","title":"","path":"","kind":"video","width":0,"height":0,"addedAt":"",)"},
      {"null tags", item, R"({"tags":null})", "error invalid type: null, expected a sequence"},
      {"null variants", item, R"({"variants":null})", "error invalid type: null"},
      {"null adjustments", item, R"({"adjustments":null})",
       "error invalid type: null, expected struct WallpaperAdjustments"},
      {"null title", item, R"({"title":null})", "error invalid type: null, expected a string"},
      {"null favorite", item, R"({"favorite":null})",
       "error invalid type: null, expected a boolean"},
      {"null path", item, R"({"path":null})", "error invalid type: null, expected path string"},
      {"kind in capitals", item, R"({"kind":"Video"})",
       "error unknown variant `Video`, expected one of `video`, `image`, `shader`, `scene`, `web`"},
      {"kind as one-member object", item, R"({"kind":{"web":null}})", R"("kind":"web",)"},
      {"kind object with a value", item, R"({"kind":{"web":1}})", "error invalid type"},
      {"largest width", item, R"({"width":4294967295})", R"("width":4294967295,)"},
      {"width beyond u32", item, R"({"width":4294967296})", "error invalid value"},
      {"negative width", item, R"({"width":-1})", "error invalid value"},
      {"width with fraction", item, R"({"width":1920.5})", "error invalid type"},
      {"whole float width", item, R"({"width":1920.0})", "error invalid type"},
      {"largest duration", item, R"({"durationMs":18446744073709551615})",
       R"("durationMs":18446744073709551615,)"},
      {"fps from an integer", item, R"({"fps":30})", R"("fps":30.0,)"},
      {"muteOverride false is written", item, R"({"adjustments":{"muteOverride":false}})",
       R"("flipV":false,"muteOverride":false}})"},
      {"adjustments with only muteOverride", item, R"({"adjustments":{"muteOverride":true}})",
       R"("adjustments":{"playbackRate":1.0,"brightness":1.0,"contrast":1.0,"saturation":1.0,)"
       R"("hueShift":0.0,"vignette":0.0,"zoom":1.0,"offsetX":0.0,"offsetY":0.0,"flipH":false,)"
       R"("flipV":false,"muteOverride":true}})"},
      {"array of two texts", item, R"(["a","b"])", R"(ok {"id":"a","title":"b","path":"",)"},
      {"kind in array form", item, R"(["a","b","p",{"scene":null}])", R"("kind":"scene",)"},
      {"unknown member is dropped", item, R"({"id":"x","rating":5})", R"(ok {"id":"x","title":"")"},
      {"video item keeps a shader", item, R"({"kind":"video","shader":{"speed":0.9}})",
       R"("shader":{"preset":"aurora","speed":0.9,"intensity":1.0,"audioReactive":true,)"
       R"("mouseParallax":true,"colorA":"#38bdf8","colorB":"#818cf8","colorC":"#060b16"})"},
      {"variant", item, R"({"variants":[{"label":"4K","width":3840,"path":"v.mp4"},["1080P"]]})",
       R"("variants":[{"label":"4K","width":3840,"height":0,"path":"v.mp4"},)"
       R"({"label":"1080P","width":0,"height":0,"path":""}])"},
      {"variant codec", item, R"({"variants":[{"codec":"hevc"}]})",
       R"("path":"","codec":"hevc"}])"},
      {"unchecked values are kept", item,
       R"({"adjustments":{"volumeOverride":7,"zoom":-1},"id":"","tags":["a","a"]})",
       R"("tags":["a","a"],)"},
      {"record of another type", item, R"("item")", "expected struct WallpaperItem"},
      {"variant of another type", item, R"({"variants":[1]})", "expected struct MediaVariant"},
      {"shader of another type", item, R"({"shader":true})", "expected struct ShaderConfig"},
  });
}

// customGlsl does not show up in the default text because it is unset.
TEST(WallpaperItem, ShaderDefaults) {
  const std::string expected =
      R"({"preset":"aurora","speed":1.0,"intensity":1.0,"audioReactive":true,)"
      R"("mouseParallax":true,"colorA":"#38bdf8","colorB":"#818cf8","colorC":"#060b16"})";
  EXPECT_EQ(test::read_text<ShaderConfig>("{}").text, expected);
  EXPECT_EQ(test::compact(ShaderConfig{}), expected);

  // The result has two layers: the outer one tells whether reading worked, the inner one whether
  // there is a shader. Null is a successful read of no shader.
  auto none = ShaderConfig::from_value(nlohmann::json(nullptr));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  // By position, the first element is the preset and the second the custom GLSL.
  auto arr = ShaderConfig::from_value(nlohmann::json::parse(R"(["rain","void main(){}"])"));
  ASSERT_TRUE(arr && *arr);
  EXPECT_EQ((*arr)->preset, "rain");
  EXPECT_EQ((*arr)->customGlsl, "void main(){}");
  // A bare preset name is not accepted in place of the record.
  EXPECT_FALSE(ShaderConfig::from_value(nlohmann::json("aurora")));
}

TEST(WallpaperItem, ValueWriterWidensFloats) {
  WallpaperItem item;
  item.shader = ShaderConfig{};
  // 0.9 has no exact binary form. The value writer widens the float to a double, which shows the
  // rounding as 0.8999999761581421, whereas the text writer prints the shortest form, 0.9.
  item.shader->speed = 0.9f;
  item.shader->intensity = 1.05f;
  item.fps = 60.0f;
  auto value = WallpaperItem::to_value(item);
  ASSERT_TRUE(value);
  const std::string text = value->dump();
  EXPECT_THAT(text, ::testing::HasSubstr(R"("speed":0.8999999761581421)"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("intensity":1.0499999523162842)"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("fps":60.0)"));
  // The same item through the text writer, to show that the two outputs differ on purpose.
  EXPECT_THAT(test::compact(item), ::testing::HasSubstr(R"("speed":0.9,"intensity":1.05,)"));
}

TEST(WallpaperItem, ListAndArgumentReaders) {
  // One item as an object and one as an array, so both forms must work within one list.
  const std::string_view list = R"([{"id":"a"},["b","B"]])";
  auto text = wallpapers_from_json_text(list);
  auto value = wallpapers_from_value(nlohmann::json::parse(list));
  ASSERT_TRUE(text && value);
  EXPECT_EQ(*text, *value);
  ASSERT_EQ(text->size(), 2u);
  EXPECT_EQ((*text)[1].title, "B");
  // Null is an error and not an empty list, and a single item is not taken as a list of one.
  EXPECT_FALSE(wallpapers_from_value(nlohmann::json(nullptr)));
  EXPECT_FALSE(wallpapers_from_json_text(R"({"id":"a"})"));

  auto kind = wallpaper_kind_from_value(nlohmann::json::parse(R"({"shader":null})"));
  ASSERT_TRUE(kind);
  EXPECT_EQ(*kind, WallpaperKind::Shader);

  // The single element lands in playbackRate, the first member, and is converted from an integer.
  // Everything after it keeps its default.
  auto adjustments = WallpaperAdjustments::from_json_text("[2]");
  ASSERT_TRUE(adjustments);
  EXPECT_EQ(adjustments->playbackRate, 2.0f);
  EXPECT_EQ(adjustments->zoom, 1.0f);

  // serialize appends to the string it is given, so the bracket already there must survive.
  std::string out = "[";
  ASSERT_TRUE(WallpaperItem::serialize(WallpaperItem{}, out));
  EXPECT_THAT(out, ::testing::StartsWith(R"([{"id":"","title":"")"));
}

}  // namespace
}  // namespace lf
