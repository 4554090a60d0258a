/*
 * Drives the file import and library scan commands through the command layer and compares the JSON
 * reply with the configuration left on disk. The fixture gives the app an async runtime, sends a
 * command by name and waits for its first answer. Each test has its own app, so files and stored
 * items do not carry over between tests.
 */
#include "commands/import_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ipc/async_runtime.h"
#include "support/media_clips.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::TestApp;

class ImportCommands : public ::testing::Test {
 protected:
  // The constructor body runs once both members exist. Since runtime is declared after t, it is
  // also destroyed before the app that points to it.
  ImportCommands() { t.env.async = &runtime; }

  platform::IpcReply answer(const std::string& command, nlohmann::json payload) {
    return testing::first_answer(t.app, command, std::move(payload));
  }

  TestApp t;
  AsyncRuntime runtime{2};
};

TEST_F(ImportCommands, ImportFilesAnswersTheResultWithFreshUuids) {
  ASSERT_TRUE(testing::make_picture(t.root() / "photo.png", 64, 48));
  const std::string missing = (t.root() / "gone.mp4").string();
  const auto reply =
      answer("import_files", {{"paths", {(t.root() / "photo.png").string(), missing}}});
  ASSERT_TRUE(reply.ok) << reply.json_text;
  // The ordered parser keeps the keys as they stand in the text; the plain json type would sort
  // them and hide a change of order.
  const auto result = nlohmann::ordered_json::parse(reply.json_text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : result.items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"config", "added", "skipped", "errors"}));
  ASSERT_EQ(result["added"].size(), 1u);
  const std::string id = result["added"][0]["id"];
  // The id is new on each run, so only its shape can be checked: a version 4 UUID, with 4 opening
  // the third group and 8, 9, a or b the fourth.
  EXPECT_TRUE(std::regex_match(
      id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(result["added"][0]["path"], (t.library_dir() / "media" / "photo.png").string());
  // A missing path does not fail the command: the reply is still ok, the good file is added and
  // the bad one is listed here.
  ASSERT_EQ(result["errors"].size(), 1u);
  EXPECT_EQ(result["errors"][0], "文件不存在: " + missing);
  EXPECT_EQ(testing::user_ids(testing::stored_config(t)), std::vector<std::string>{id});
}

TEST_F(ImportCommands, ArgumentErrorsComeFirst) {
  auto reply = answer("import_files", nlohmann::json::object());
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.json_text, "command import_files missing required key paths");
  reply = answer("import_files", {{"paths", "one.mp4"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json_text.starts_with("invalid args `paths` for command `import_files`: "))
      << reply.json_text;
  EXPECT_FALSE(fs::exists(t.config_path()));
}

TEST_F(ImportCommands, ScanImportsTheLibraryFilesOnce) {
  fs::create_directories(t.library_dir() / "media");
  ASSERT_TRUE(testing::make_picture(t.library_dir() / "media" / "a.jpg", 32, 32));
  // The page lies beside the media folder, not in it, so a count of two needs both places to be
  // scanned.
  testing::write_file(t.library_dir() / "page.html", "<p></p>");
  auto reply = answer("scan_wallpaper_dir", nlohmann::json::object());
  ASSERT_TRUE(reply.ok) << reply.json_text;
  auto result = nlohmann::json::parse(reply.json_text);
  EXPECT_EQ(result["added"].size(), 2u);
  EXPECT_EQ(result["skipped"], 0);

  // The second scan meets the same two files, which now count as skipped, and the stored list
  // stays at two.
  reply = answer("scan_wallpaper_dir", nlohmann::json::object());
  ASSERT_TRUE(reply.ok) << reply.json_text;
  result = nlohmann::json::parse(reply.json_text);
  EXPECT_EQ(result["added"].size(), 0u);
  EXPECT_EQ(result["skipped"], 2);
  EXPECT_EQ(result["errors"].size(), 0u);
  EXPECT_EQ(testing::user_ids(testing::stored_config(t)).size(), 2u);
}

}  // namespace
}  // namespace lf
