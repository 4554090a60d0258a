/*
 * Checks the text written for a generic JSON value: its key order, number forms and escapes, and
 * that a failed write leaves the output alone.
 */
#include "json/value_text.h"

#include <gtest/gtest.h>

#include "json/codec.h"
#include "model/layout.h"

namespace lf {
namespace {

TEST(ValueText, WritesAGenericValueInKeyOrderWithTheModelsForms) {
  nlohmann::json value = nlohmann::json::object();
  value["zeta"] = 1;
  value["alpha"] = {{"b", -2}, {"a", 0.5}};
  value["Beta"] = "line\nquote\"中文/";
  value["list"] = {true, nullptr, 2.0, 18446744073709551615ull};
  std::string out = "prefix:";
  ASSERT_TRUE(json::append_value_text(out, value, json::Layout::Compact));
  // Keys sort by byte value, so "Beta" (0x42) comes before "alpha" (0x61).
  EXPECT_EQ(out, R"(prefix:{"Beta":"line\nquote\"中文/","alpha":{"a":0.5,"b":-2},)"
                 R"("list":[true,null,2.0,18446744073709551615],"zeta":1})");
}

TEST(ValueText, ShowsWidenedFloatsOfTheValueWriter) {
  WallpaperProfile profile;
  // 0.65f is not exactly 0.65; widened to double it reads 0.6499999761581421.
  profile.taskbarOpacity = 0.65f;
  auto value = json::to_value(profile);
  ASSERT_TRUE(value);
  std::string out;
  ASSERT_TRUE(json::append_value_text(out, (*value)["taskbarOpacity"], json::Layout::Compact));
  EXPECT_EQ(out, "0.6499999761581421");
}

TEST(ValueText, ABinaryValueFailsAndLeavesTheBufferAsItWas) {
  std::string out = "kept";
  // JSON has no text form for binary data, so the whole write is refused.
  const nlohmann::json value = {{"a", nlohmann::json::binary({1, 2})}};
  EXPECT_FALSE(json::append_value_text(out, value, json::Layout::Compact));
  EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace lf
