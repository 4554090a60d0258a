#include "util/hex.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(HexDigitValue, ReadsDigitsOfEitherCaseAndRefusesTheRest) {
  struct Case {
    char c;
    int value;
  };
  const Case cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                        {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                        {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xff', -1}};
  for (const Case& c : cases)
    EXPECT_EQ(hex_digit_value(c.c), c.value) << static_cast<int>(c.c);
}

TEST(LowerHexDigit, RoundTripsEveryValue) {
  for (unsigned value = 0; value < 16; ++value) {
    const char digit = lower_hex_digit(value);
    EXPECT_FALSE(digit >= 'A' && digit <= 'F') << value;
    EXPECT_EQ(hex_digit_value(digit), static_cast<int>(value));
  }
}

}  // namespace
}  // namespace lf
