#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "commands/app_info_command.h"
#include "support/test_app.h"

namespace lf {
namespace {

// The project version compiled in and the front end's package version are one number.
TEST(AppVersion, AppInfoGivesTheFrontEndPackageVersion) {
  std::ifstream in(LF_FRONTEND_PACKAGE_JSON);
  ASSERT_TRUE(in) << "cannot read " << LF_FRONTEND_PACKAGE_JSON;
  const auto package = nlohmann::json::parse(in);
  ASSERT_TRUE(package.contains("version"));

  lf::testing::TestApp t;
  EXPECT_EQ(app_info(t.env)["version"], package["version"]);
}

}  // namespace
}  // namespace lf
