#include "model/config.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(Config, DefaultRoundTrip) {
  auto text = write_config_json(Config{});
  ASSERT_TRUE(text);
  auto back = Config::from_json_text(*text);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, Config{});
  std::cout << *text << "\n";
}

}  // namespace
}  // namespace lf
