#include "util/random_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace lf {
namespace {

TEST(RandomBytes, FillsEveryByteAndDiffersEachTime) {
  std::array<std::uint8_t, 64> seen{};
  const auto first = random_bytes<64>();
  for (int draw = 0; draw < 8; ++draw) {
    const auto bytes = random_bytes<64>();
    EXPECT_NE(bytes, first);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      seen[i] |= bytes[i];
  }
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_NE(seen[i], 0) << "byte " << i << " was never written";
}

TEST(RandomBytes, FillsAnEmptyAndALargeSpan) {
  std::vector<std::uint8_t> none;
  EXPECT_NO_THROW(fill_random_bytes(none));
  // About one byte in 256 comes out zero; a part left unwritten would stay all zeros.
  std::vector<std::uint8_t> large(1 << 16);
  fill_random_bytes(large);
  EXPECT_LT(std::count(large.begin(), large.end(), 0), 1024);
}

}  // namespace
}  // namespace lf
