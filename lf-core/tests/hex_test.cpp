/*
 * Checks the conversion between bytes and hexadecimal text in both directions. The two
 * single-digit functions are tested against each other, and the digit reader then serves to verify
 * what lower_hex_text writes, so a fault in hex_digit_value can also show up as failures in the
 * later tests.
 */
#include "util/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lf {
namespace {

TEST(HexDigitValue, ReadsDigitsOfEitherCaseAndRefusesTheRest) {
  struct Case {
    char c;
    int value;
  };
  // The refused characters include the direct neighbours of the accepted ranges: slash and colon
  // around the digits, '@' before 'A', the backquote before 'a', and both cases of g. '\xff' is a
  // negative number where char is signed.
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

TEST(LowerHexText, WritesTwoLowerDigitsABytePreservingOrder) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{}, ""},
      {{0x00}, "00"},
      {{0x0f, 0xf0}, "0ff0"},
      {{0xde, 0xad, 0xbe, 0xef}, "deadbeef"},
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, "0123456789abcdef"},
      {{0xff, 0x00, 0x80, 0x7f}, "ff00807f"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lower_hex_text(c.bytes), c.text) << c.text;
}

TEST(LowerHexText, EveryByteReadsBack) {
  for (unsigned value = 0; value < 256; ++value) {
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    const std::string text = lower_hex_text(std::span(&byte, 1));
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(hex_digit_value(text[0]) * 16 + hex_digit_value(text[1]), static_cast<int>(value));
    // hex_digit_value takes both cases, so the sum above would not notice capitals.
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace lf
