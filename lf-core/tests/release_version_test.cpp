/*
 * Checks that release text becomes a three-number version, that versions order by major, then
 * minor, then patch, and that leading v letters can be stripped on their own. The comparison test
 * builds its values with parse_version too, so a change in parsing can make it fail as well.
 */
#include "update/release_version.h"

#include <gtest/gtest.h>

#include <string>

namespace lf {
namespace {

TEST(ReleaseVersion, ParseTable) {
  // A part that is not a plain number reads as 0 and leaves the others in place, so "1.x.3" gives
  // 1, 0, 3. A dash ends the text, so "1.-2.3" gives 1, 0, 0.
  const struct {
    std::string text;
    VersionTriple version;
  } cases[] = {
      {"1.2.3", {1, 2, 3}},
      {"v1.2.3-beta.1", {1, 2, 3}},
      {"1.2", {1, 2, 0}},
      {"1.2.3.4", {1, 2, 3}},
      {"1.x.3", {1, 0, 3}},
      {"V2", {2, 0, 0}},
      {"vV3.1", {3, 1, 0}},
      {"1.2.3+build.7", {1, 2, 3}},
      {"", {0, 0, 0}},
      {"  \t v1.4.0 \n", {1, 4, 0}},
      {"1. 5 .6", {1, 5, 6}},
      {"1..3", {1, 0, 3}},
      {"1.-2.3", {1, 0, 0}},
      {"99999999999999999999.1.1", {0, 1, 1}},
      {"18446744073709551615.0.1", {18446744073709551615u, 0, 1}},
      {"1.2a.3", {1, 0, 3}},
      {"1.1.13-hotfix", {1, 1, 13}},
  };
  for (const auto& c : cases) {
    const VersionTriple read = parse_version(c.text);
    EXPECT_EQ(read, c.version) << "\"" << c.text << "\" gave " << read.major << "." << read.minor
                               << "." << read.patch;
  }
}

TEST(ReleaseVersion, TriplesCompareMajorThenMinorThenPatch) {
  const VersionTriple running = parse_version("1.1.13");
  EXPECT_GT(parse_version("1.1.14"), running);
  EXPECT_GT(parse_version("1.2"), running);
  EXPECT_GT(parse_version("2.0.0"), running);
  EXPECT_LT(parse_version("1.1.9"), running);
  EXPECT_EQ(parse_version("1.1.13-hotfix"), running);
}

TEST(ReleaseVersion, PrefixTrimRemovesEveryLeadingV) {
  EXPECT_EQ(trim_version_prefix("vVv1.2"), "1.2");
  EXPECT_EQ(trim_version_prefix("1.2v"), "1.2v");
  // A space stops the trim at once; parse_version handles outer white space itself.
  EXPECT_EQ(trim_version_prefix(" v1"), " v1");
  EXPECT_EQ(trim_version_prefix("vvv"), "");
}

}  // namespace
}  // namespace lf
