#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "json/codec.h"
#include "store/builtin_catalog.h"

namespace lf {
namespace {

// Both sides read the catalogue from data/builtin-catalog.json; this fixture is the compact text
// both must give back, floats included.
const char* const kFixturePath =
    LF_TEST_DATA_DIR "/../../../frontend/src/model/builtins.fixture.json";

std::string read_fixture() {
  std::ifstream in(kFixturePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  if (!content.empty() && content.back() == '\n') content.pop_back();
  return content;
}

TEST(BuiltinCatalogFixture, MatchesTheCompactTextOfTheCatalogue) {
  const std::string fixture = read_fixture();
  ASSERT_FALSE(fixture.empty()) << "cannot read " << kFixturePath;
  auto text = json::to_text(builtin_wallpapers(), json::Layout::Compact);
  ASSERT_TRUE(text) << text.error().to_string();
  EXPECT_EQ(*text, fixture);
}

}  // namespace
}  // namespace lf
