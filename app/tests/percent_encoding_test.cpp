/*
 * Decodes a table of strings: escapes work in either case and "+" stays as it is, while a cut-off
 * escape, a non-hex one or an escaped zero byte voids the whole input.
 */
#include "platform/percent_encoding.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(PercentEncodingTest, DecodesEscapesAndRejectsBrokenOnes) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"get_config", "get_config"},
      {"%2Fhome%2Fme%2Fa%20b%23c%2F%C3%BC.png", "/home/me/a b#c/\xC3\xBC.png"},
      {"%2fx", "/x"},
      {"a+b", "a+b"},
      {"", ""},
      {"100%", std::nullopt},
      {"%2", std::nullopt},
      {"%zz", std::nullopt},
      {"a%00b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace lf
