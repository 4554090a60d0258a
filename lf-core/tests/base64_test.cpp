/*
 * Pins down base64_decode from two sides: a table of short texts, each with the exact bytes or the
 * exact error text expected, and a round trip of all 256 byte values through a small encoder
 * written inside the test. The table covers wrong lengths, misplaced padding, foreign characters
 * and leftover bits that are not zero.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lf {
namespace {

using A = Base64Alphabet;
using P = Base64Padding;

// The defaults are the standard alphabet with padding required, so a row names only what differs.
// A row without bytes expects a refusal, while bytes set to "" expects success with no output.
struct Case {
  std::string text;
  A alphabet = A::Standard;
  P padding = P::Required;
  std::optional<std::string> bytes = std::nullopt;  // none: refused
  std::string error = {};
};

// For the leftover bits, take "QQ==": Q is 16, or 010000, so two of them give 01000001 ('A') and
// four zero bits. In "QR==" R is 17, which leaves 0001, and the text is refused.
TEST(Base64, DecodesStrictly) {
  const std::vector<Case> cases = {
      {.text = "", .bytes = ""},
      {.text = "", .padding = P::Refused, .bytes = ""},
      {.text = "QQ==", .bytes = "A"},
      {.text = "QUI=", .bytes = "AB"},
      {.text = "QUJD", .bytes = "ABC"},
      {.text = "QUJDRA==", .bytes = "ABCD"},
      {.text = "+/+/", .bytes = "\xfb\xff\xbf"},
      {.text = "-_-_", .alphabet = A::UrlSafe, .padding = P::Refused, .bytes = "\xfb\xff\xbf"},
      {.text = "QQ", .padding = P::Refused, .bytes = "A"},
      {.text = "QUI", .alphabet = A::UrlSafe, .padding = P::Refused, .bytes = "AB"},
      // padding required
      {.text = "QQ", .error = "invalid length 2"},
      {.text = "QUI", .error = "invalid length 3"},
      {.text = "QQ=", .error = "invalid length 3"},
      {.text = "Q===", .error = "invalid padding at offset 1"},
      {.text = "QQ==QQ==", .error = "invalid padding at offset 2"},
      {.text = "QQ=A", .error = "invalid padding at offset 2"},
      {.text = "QUJD====", .error = "invalid padding at offset 4"},
      // padding refused
      {.text = "QQ==", .padding = P::Refused, .error = "invalid padding at offset 2"},
      {.text = "QUJDR", .padding = P::Refused, .error = "invalid length 5"},
      // characters outside the alphabet, white space included
      {.text = "QU I=", .error = "invalid length 5"},
      {.text = "Q\nI=", .error = "invalid symbol byte 0x0a at offset 1"},
      {.text = "QUJ\xc3", .error = "invalid symbol byte 0xc3 at offset 3"},
      {.text = "-_-_", .error = "invalid symbol '-' at offset 0"},
      {.text = "+/+/",
       .alphabet = A::UrlSafe,
       .padding = P::Refused,
       .error = "invalid symbol '+' at offset 0"},
      // unused low bits must be zero
      {.text = "QR==", .error = "invalid last symbol 'R' at offset 1"},
      {.text = "QUJ=", .error = "invalid last symbol 'J' at offset 2"},
      {.text = "QR",
       .alphabet = A::UrlSafe,
       .padding = P::Refused,
       .error = "invalid last symbol 'R' at offset 1"},
  };
  for (const Case& c : cases) {
    auto decoded = base64_decode(c.text, c.alphabet, c.padding);
    // Tests whether an expectation is present, not whether it is empty, so the rows with empty
    // text take the success branch.
    if (c.bytes) {
      ASSERT_TRUE(decoded) << c.text << ": " << decoded.error();
      EXPECT_EQ(*decoded, *c.bytes) << c.text;
    } else {
      ASSERT_FALSE(decoded) << c.text;
      EXPECT_EQ(decoded.error(), c.error) << c.text;
    }
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  // "AAECAw…" is the standard text of the bytes 0, 1, 2, … 255.
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<char>(i));
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // 256 is 85 groups of three plus one byte, so the last round has n = 1 and the padded ending
    // is exercised too.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the bits
      // already in the group. Absent bytes count as zero.
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes need n + 1 digits and the rest is padding: the final byte 0xff gives the values 63
      // and 48, hence "/w==".
      text.push_back(k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=');
    }
  }
  auto decoded = base64_decode(text, A::Standard, P::Required);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(*decoded, bytes);
}

}  // namespace
}  // namespace lf
