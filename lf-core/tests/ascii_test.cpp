/*
 * Compares the ASCII helpers with plain range checks for all 256 byte values, so bytes from 128 up
 * must count as neither digit nor letter and pass through lowering unchanged.
 */
#include "util/ascii.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(Ascii, ClassifiesAndLowersAsciiAloneWhateverTheByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool digit = byte >= '0' && byte <= '9';
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(is_ascii_digit(c), digit) << byte;
    EXPECT_EQ(is_ascii_letter(c), upper || lower) << byte;
    EXPECT_EQ(to_ascii_lower(c), upper ? static_cast<char>(byte + 32) : c) << byte;
  }
}

}  // namespace
}  // namespace lf
