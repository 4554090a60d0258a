/*
 * Checks that share tokens are ten lower-case hex digits that differ over 50 draws, and that a
 * request path names a token only when it is the prefix followed by exactly that token.
 */
#include "net/share_token.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace lf {
namespace {

TEST(ShareToken, TenFreshLowerHexDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string token = make_share_token();
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{10}"))) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(ShareToken, PathMustBePrefixAndExactlyTheToken) {
  struct Case {
    std::string path;
    bool matches;
  };
  // Comparison is exact: an upper-case digit, one digit more or less, or a query string makes it
  // fail.
  const std::vector<Case> cases = {
      {"/share/0a1b2c3d4e", true},   {"/share/0a1b2c3d4E", false},     {"/share/0a1b2c3d4", false},
      {"/share/0a1b2c3d4e5", false}, {"/share/0a1b2c3d4e?x=1", false}, {"/share/", false},
      {"/file/0a1b2c3d4e", false},   {"share/0a1b2c3d4e", false},      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_names_token(c.path, "/share/", "0a1b2c3d4e"), c.matches) << c.path;
}

}  // namespace
}  // namespace lf
