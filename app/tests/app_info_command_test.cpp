/*
 * Checks the app_info reply twice: as raw text for key order and compactness, then parsed for the
 * values. The folders are compared with paths under the test app's own root, and a second test
 * shows that a saved setting moves only the wallpaper folder in use.
 */
#include "commands/app_info_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;

TEST(AppInfo, RepliesSortedKeysWithTheFoldersInUse) {
  TestApp t;
  const auto outcome = t.call("app_info");
  ASSERT_EQ(outcome.replies.size(), 1u);
  const platform::IpcReply& reply = outcome.replies[0];
  ASSERT_TRUE(reply.ok) << reply.json_text;

  // Order has to be read from the raw text, because nlohmann::json sorts object keys itself when
  // parsing. Rising offsets mean the keys were sent sorted.
  std::vector<std::size_t> positions;
  for (const char* key : {"dataDir", "defaultWallpaperDir", "eula", "exeDir", "platform", "version",
                          "wallpaperDir"}) {
    const std::size_t at = reply.json_text.find("\"" + std::string(key) + "\":");
    ASSERT_NE(at, std::string::npos) << key;
    positions.push_back(at);
  }
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << reply.json_text;
  EXPECT_TRUE(reply.json_text.starts_with("{\"dataDir\":\"")) << "compact, sorted";

  const auto info = nlohmann::json::parse(reply.json_text);
  // Together with the seven keys found above, this rules out an extra one.
  EXPECT_EQ(info.size(), 7u);
  EXPECT_EQ(info["platform"], "linux");
  EXPECT_EQ(info["version"], "1.1.13");
  EXPECT_EQ(info["dataDir"], (t.root() / "data" / "Lumiframe").string());
  EXPECT_EQ(info["exeDir"], (t.root() / "bin").string());
  EXPECT_EQ(info["defaultWallpaperDir"], t.library_dir().string());
  EXPECT_EQ(info["wallpaperDir"], t.library_dir().string());
  EXPECT_TRUE(info["eula"].get<std::string>().starts_with("# ")) << "a Markdown document";
}

TEST(AppInfo, WallpaperDirFollowsAUsableSetting) {
  TestApp t;
  Config config;
  config.settings.wallpaperDir = (t.root() / "my library").string();
  // app_info takes only the environment, so the setting has to be saved to the store before the
  // call.
  ASSERT_TRUE(t.env.store.save_config_file(config));
  const auto info = app_info(t.env);
  EXPECT_EQ(info["wallpaperDir"], (t.root() / "my library").string());
  // The default must stay unchanged, so both folders can be told apart.
  EXPECT_EQ(info["defaultWallpaperDir"], t.library_dir().string());
}

}  // namespace
}  // namespace lf
