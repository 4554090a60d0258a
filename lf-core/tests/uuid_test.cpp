/*
 * Checks the fixed bits and the two text forms of a random version 4 UUID.
 */
#include "util/uuid.h"

#include <gtest/gtest.h>

#include <string>

namespace lf {
namespace {

TEST(Uuid, VersionFourTexts) {
  const Uuid uuid = random_uuid_v4();
  EXPECT_EQ(uuid[6] >> 4, 4);
  // The variant bits are 10, so this byte lies between 0x80 and 0xbf.
  EXPECT_EQ(uuid[8] >> 6, 2);
  const std::string simple = uuid_simple_text(uuid);
  const std::string hyphenated = uuid_hyphenated_text(uuid);
  EXPECT_EQ(simple.size(), 32u);
  EXPECT_EQ(hyphenated.size(), 36u);
  std::string without = hyphenated;
  std::erase(without, '-');
  EXPECT_EQ(without, simple);
  EXPECT_NE(uuid_simple_text(random_uuid_v4()), simple);
}

}  // namespace
}  // namespace lf
