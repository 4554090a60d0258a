/*
 * Runs pairs of byte strings through constant_time_equal and checks only the returned answer, with
 * unequal lengths, embedded NULs and high bytes among them.
 */
#include "util/constant_time.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lf {
namespace {

using namespace std::string_view_literals;

TEST(ConstantTimeEqual, EqualOnlyForTheSameBytesOfTheSameLength) {
  struct Case {
    std::string_view given;
    std::string_view expected;
    bool equal;
  };
  // The sv suffix keeps the bytes after an embedded NUL. Without it "a\0b" would be cut to "a",
  // and the b and c pair would look equal.
  const Case cases[] = {
      {"", "", true},
      {"ab", "abc", false},
      {"abc", "ab", false},
      {"", "a", false},
      {"0a1b2c3d4e", "0a1b2c3d4e", true},
      {"xa1b2c3d4e", "0a1b2c3d4e", false},
      {"0a1b2c3d4x", "0a1b2c3d4e", false},
      {"0A1B2C3D4E", "0a1b2c3d4e", false},
      {"a\0b"sv, "a\0b"sv, true},
      {"a\0b"sv, "a\0c"sv, false},
      {"a"sv, "a\0"sv, false},
      {"\xff\x80"sv, "\xff\x80"sv, true},
      {"\xff\x80"sv, "\x7f\x80"sv, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(constant_time_equal(c.given, c.expected), c.equal)
        << '"' << c.given << "\" vs \"" << c.expected << '"';
  }
}

}  // namespace
}  // namespace lf
