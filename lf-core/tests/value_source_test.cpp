/*
 * Checks that reading an integer from a JSON value depends on the number and the target type, not
 * on how the value is stored. Numbers that fit come back unchanged, and numbers outside the
 * target's range give an error instead of wrapping.
 */
#include "json/value_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "json/codec.h"

namespace lf {
namespace {

// nlohmann::json::parse stores non-negative integers as unsigned; values built in code keep the
// signed type of the literal. Both must read the same.
TEST(ValueSource, IntegersReadTheSameWhateverTheirStoredSignedness) {
  const nlohmann::json parsed = nlohmann::json::parse("30");
  const nlohmann::json built = 30;
  ASSERT_TRUE(parsed.is_number_unsigned());
  ASSERT_FALSE(built.is_number_unsigned());
  for (const nlohmann::json* value : {&parsed, &built}) {
    EXPECT_EQ(json::from_value<std::uint32_t>(*value).value(), 30u);
    EXPECT_EQ(json::from_value<std::uint8_t>(*value).value(), 30u);
    EXPECT_EQ(json::from_value<std::int32_t>(*value).value(), 30);
  }
  // 255 is the largest value that fits; the next test refuses 256.
  EXPECT_EQ(json::from_value<std::uint8_t>(nlohmann::json(255)).value(), 255u);
  EXPECT_EQ(json::from_value<std::int64_t>(nlohmann::json(-5)).value(), -5);
}

TEST(ValueSource, OutOfRangeIntegersAreValueErrors) {
  struct Case {
    nlohmann::json value;
    std::string u8_error;
  };
  for (const Case& c :
       {Case{-1, "invalid value: integer `-1`, expected u8"},
        Case{256, "invalid value: integer `256`, expected u8"},
        Case{nlohmann::json::parse("256"), "invalid value: integer `256`, expected u8"}}) {
    auto read = json::from_value<std::uint8_t>(c.value);
    ASSERT_FALSE(read) << c.value.dump();
    EXPECT_EQ(read.error().message, c.u8_error);
  }
  // 2^40 is too large for 32 bits, and the braces make the shift itself happen in 64 bits.
  EXPECT_FALSE(json::from_value<std::int32_t>(nlohmann::json(std::int64_t{1} << 40)));
  // This is 2^63, one above the largest int64_t, so a plain cast would turn it negative.
  EXPECT_FALSE(json::from_value<std::int64_t>(nlohmann::json::parse("9223372036854775808")));
}

}  // namespace
}  // namespace lf
