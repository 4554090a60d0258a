/*
 * Pins the JSON form of a scene in both directions: which members may be left out, what they
 * default to, how bad input is reported and how numbers are printed. Input goes through a text
 * reader and a value reader, which must agree, and what was read is written back as compact text
 * for comparison. The later tests cover the parsed-value writer and the functions that write a
 * scene as one member of a larger object.
 */
#include "model/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"
#include "model/wallpaper_item.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;

// Compared as a whole string, so member order and number format count as well as values. The
// background image and photo motion are absent because they are optional and unset; a new member
// with a default has to be added here in its written position.
constexpr std::string_view kDefaultScene =
    R"({"backgroundColorA":"#091124","backgroundColorB":"#142542","parallaxStrength":0.04,)"
    R"("layers":[],"particles":{"kind":"none","count":120,"speed":1.0,"size":1.0,)"
    R"("color":"#ffffff","wind":0.18,"audioPulse":true},"widgets":{"showClock":false,)"
    R"("clock24h":true,"showDate":false,"showSpectrum":false,"showCountdown":false,)"
    R"("countdownTitle":"","countdownDate":"","showSystemStats":false,"showMediaCard":false,)"
    R"("greeting":"","position":"center","opacity":0.92}})";

TEST(Scene, EmptyObjectAndArrayGiveTheDefaults) {
  // Array form fills members by position, so an empty array leaves each one at its default, just
  // as an empty object does.
  for (std::string_view input : {"{}", "[]"}) {
    EXPECT_EQ(test::read_text<SceneConfig>(input).text, kDefaultScene);
    EXPECT_EQ(test::read_value<SceneConfig>(input).text, kDefaultScene);
  }
  EXPECT_EQ(test::compact(SceneConfig{}), kDefaultScene);
  // Inside an item: "scene": {} is a scene, null or no member is none.
  EXPECT_THAT(test::read_text<WallpaperItem>(R"({"scene":{}})").text,
              ::testing::HasSubstr(R"("scene":)" + std::string(kDefaultScene)));
  for (std::string_view input : {R"({"scene":null})", "{}"}) {
    EXPECT_THAT(test::read_text<WallpaperItem>(input).text,
                ::testing::Not(::testing::HasSubstr("scene")));
  }
}

TEST(Scene, EdgeCases) {
  const auto scene = readers_of<SceneConfig>;
  // Each row holds a label, the readers, the input and a piece of the expected output or error.
  // Null means "none" for the optional members (photo motion, background image, image path), but
  // is a type error for layers, regions, particles and widgets, which have defaults instead. In a
  // region x and y are required and the other three have defaults, so [0.5] fails on its length
  // while [0.5,0.5] is filled up to radius 0.12, waterRipple and strength 1.0.
  expect_both({
      {"widgets with only the clock", scene, R"({"widgets":{"showClock":true}})",
       R"("widgets":{"showClock":true,"clock24h":true,)"},
      {"empty photo motion is present", scene, R"({"photoMotion":{}})",
       R"("photoMotion":{"enabled":false,"speed":1.0,"strength":1.0,"regions":[]}})"},
      {"null photo motion is none", scene, R"({"photoMotion":null})", R"("opacity":0.92}})"},
      {"region without y", scene, R"({"photoMotion":{"regions":[{"x":0.5}]}})",
       "error missing field `y`"},
      {"region without x", scene, R"({"photoMotion":{"regions":[{"y":0.5}]}})",
       "error missing field `x`"},
      {"region of one element", scene, R"({"photoMotion":{"regions":[[0.5]]}})",
       "error invalid length 1, expected struct MotionRegion with 5 elements"},
      {"region of no element", scene, R"({"photoMotion":{"regions":[[]]}})",
       "error invalid length 0, expected struct MotionRegion with 5 elements"},
      {"region of two elements", scene, R"({"photoMotion":{"regions":[[0.5,0.5]]}})",
       R"("regions":[{"x":0.5,"y":0.5,"radius":0.12,"effect":"waterRipple","strength":1.0}]}})"},
      {"particles in array form", scene, R"({"particles":["snow",50]})",
       R"("particles":{"kind":"snow","count":50,"speed":1.0,"size":1.0,"color":"#ffffff",)"},
      {"count with fraction", scene, R"({"particles":{"count":2.5}})", "error invalid type"},
      {"negative count", scene, R"({"particles":{"count":-1}})", "error invalid value"},
      {"count as text", scene, R"({"particles":{"count":"9"}})", "error invalid type: string"},
      {"kind in object form", scene, R"({"particles":{"kind":{"rain":null}}})",
       R"("particles":{"kind":"rain",)"},
      {"unknown particle kind", scene, R"({"particles":{"kind":"hail"}})",
       "unknown variant `hail`, expected one of `none`, `snow`, `rain`, `fireflies`, `stars`, "
       "`sakura`, `embers`"},
      {"unknown widget position", scene, R"({"widgets":{"position":"top"}})",
       "expected one of `center`, `topLeft`, `topRight`, `bottomLeft`, `bottomRight`"},
      {"unknown motion effect", scene, R"({"photoMotion":{"regions":[[0,0,1,"wave"]]}})",
       "expected one of `waterRipple`, `windSway`, `breathingGlow`, `depthFloat`"},
      {"empty background image stays", scene, R"({"backgroundImage":""})",
       R"("backgroundImage":"","parallaxStrength")"},
      {"null background image", scene, R"({"backgroundImage":null})",
       R"("backgroundColorB":"#142542","parallaxStrength")"},
      {"layer defaults, null image path", scene, R"({"layers":[{"imagePath":null},["a.png"]]})",
       R"("layers":[{"depth":0.5,"opacity":1.0,"scale":1.06},)"
       R"({"imagePath":"a.png","depth":0.5,"opacity":1.0,"scale":1.06}])"},
      {"null layers", scene, R"({"layers":null})", "error invalid type: null"},
      {"null regions", scene, R"({"photoMotion":{"regions":null}})", "error invalid type: null"},
      {"null particles", scene, R"({"particles":null})",
       "error invalid type: null, expected struct ParticleConfig"},
      {"null widgets", scene, R"({"widgets":null})",
       "error invalid type: null, expected struct WidgetConfig"},
      {"number for widgets", scene, R"({"widgets":3})", "expected struct WidgetConfig"},
      {"number for a layer", scene, R"({"layers":[3]})", "expected struct SceneLayer"},
      {"number for photo motion", scene, R"({"photoMotion":3})",
       "expected struct PhotoMotionConfig"},
      {"number for a region", scene, R"({"photoMotion":{"regions":[3]}})",
       "expected struct MotionRegion"},
      {"out of range values are kept", scene,
       R"({"parallaxStrength":-0.5,"layers":[{"opacity":7}],"photoMotion":{"regions":[{"x":-1,"y":2}]}})",
       R"("parallaxStrength":-0.5,"layers":[{"depth":0.5,"opacity":7.0,"scale":1.06}])"},
      {"a present photo motion is written whole", scene, R"({"photoMotion":{"speed":2}})",
       R"("photoMotion":{"enabled":false,"speed":2.0,"strength":1.0,"regions":[]}})"},
      {"string for the scene", scene, R"("scene")", "expected struct SceneConfig"},
  });
}

TEST(Scene, ValueReaderAndWriter) {
  // The result has two levels: the outer one tells whether reading worked, the inner one whether
  // there is a scene. Null is a successful read of no scene, whereas the number 5 below is a
  // failed read.
  auto none = SceneConfig::from_value(nlohmann::json(nullptr));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  auto scene = SceneConfig::from_value(nlohmann::json::parse(R"({"particles":{"wind":0.18}})"));
  // Both levels must be checked before the double dereference below.
  ASSERT_TRUE(scene && *scene);
  // Wind is held in single precision, so the 0.18 parsed as a double has to be narrowed to the
  // same float as the default for this to be equal.
  EXPECT_EQ(**scene, SceneConfig{});
  EXPECT_FALSE(SceneConfig::from_value(nlohmann::json(5)));

  nlohmann::json object = nlohmann::json::object();
  ASSERT_TRUE(value_scene_entry(object, SceneConfig{}));
  const std::string text = object.dump();
  // The value writer widens each float to a double, and dump prints that double in full: the float
  // nearest 0.18 is 0.18000000715255737. The text writer prints the short form 0.18, as the last
  // check shows, so the two outputs differ in digits but read back as the same float.
  EXPECT_THAT(text, ::testing::HasSubstr(R"("wind":0.18000000715255737)"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("parallaxStrength":0.03999999910593033)"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("opacity":0.9200000166893005)"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("photoMotion")));
  EXPECT_THAT(test::pretty(SceneConfig{}), ::testing::HasSubstr("\"wind\": 0.18,\n"));
}

TEST(Scene, MemberWriters) {
  for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
    std::string out;
    // The entry functions write a name and a value into an object that is already open, so the
    // caller has to open and close it around them.
    json::TextWriter w(out, layout);
    w.begin_object();
    if (layout == json::Layout::Compact) {
      json_scene_entry(w, SceneConfig{});
    } else {
      pretty_scene_entry(w, SceneConfig{});
    }
    w.end_object();
    // Reading the output back as a wallpaper item proves both that the text is valid JSON and that
    // the member carries the name under which an item looks for its scene.
    auto back = json::from_text<WallpaperItem>(out);
    ASSERT_TRUE(back) << out;
    EXPECT_EQ(back->scene, SceneConfig{});
  }
}

}  // namespace
}  // namespace lf
