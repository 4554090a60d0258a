/*
 * Checks that the JSON codec reads an object into a std::map from names to records and writes it
 * back, and that it refuses other shapes, including a null or badly typed record under a name.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "json/codec.h"
#include "model/wallpaper_item.h"

namespace lf {
namespace {

using AdjustmentsById = std::map<std::string, WallpaperAdjustments>;

TEST(JsonMap, ReadsObjectsOfRecordsAndWritesThemBack) {
  const std::string text = R"({"b": {"zoom": 2}, "a": [1.5], "b": {"hueShift": 3}})";
  auto read = json::from_text<AdjustmentsById>(text);
  ASSERT_TRUE(read) << read.error().to_string();
  ASSERT_EQ(read->size(), 2u);
  // The array form fills fields in order, and playbackRate is the first one.
  EXPECT_FLOAT_EQ(read->at("a").playbackRate, 1.5f);
  // The second "b" replaces the whole record instead of merging, so zoom is back at its default.
  EXPECT_FLOAT_EQ(read->at("b").zoom, 1.0f) << "a repeated name keeps only the last value";
  EXPECT_FLOAT_EQ(read->at("b").hueShift, 3.0f);

  auto from_value = json::from_value<AdjustmentsById>(nlohmann::json::parse(text));
  ASSERT_TRUE(from_value);
  EXPECT_EQ(from_value->size(), 2u);

  auto compact = json::to_text(AdjustmentsById{{"x", {}}}, json::Layout::Compact);
  ASSERT_TRUE(compact);
  // These 22 characters end at the first digit of the rate.
  EXPECT_EQ(compact->substr(0, 22), R"({"x":{"playbackRate":1)");
  EXPECT_EQ(*json::to_text(AdjustmentsById{}, json::Layout::Pretty), "{}");
}

TEST(JsonMap, RefusesWhatIsNotAnObjectOfRecords) {
  for (const char* text : {"[]", "null", R"({"a": null})", R"({"a": {"zoom": "x"}})"}) {
    EXPECT_FALSE(json::from_text<AdjustmentsById>(text)) << text;
  }
}

}  // namespace
}  // namespace lf
