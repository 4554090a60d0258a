/*
 * Runs the two backup commands through a TestApp, first as a round trip and then through their
 * failures. A setting is exported, changed and imported again, and the test looks at the reply,
 * the store and the refreshes run on the main thread. The failure table expects one rejected reply
 * per call and no config file at the end.
 */
#include "commands/backup_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;

TEST(BackupCommands, ExportThenImportRestoresAChangedSetting) {
  TestApp t;
  ASSERT_TRUE(t.env.store.update_config([](Config& config) { config.settings.fpsLimit = 24; }));
  const auto backup = t.root() / "backup.json";
  const auto exported = t.call("export_config_backup", {{"outPath", backup.string()}});
  ASSERT_EQ(exported.replies.size(), 1u);
  ASSERT_TRUE(exported.replies[0].ok) << exported.replies[0].json_text;
  EXPECT_EQ(exported.replies[0].json_text, "null");
  const auto written = nlohmann::json::parse(testing::read_file(backup));
  EXPECT_EQ(written["settings"]["fpsLimit"], 24);
  EXPECT_TRUE(written["exportedAt"].get<std::string>().ends_with("+00:00"));
  EXPECT_EQ(t.run_main_thread(), 0) << "an export refreshes nothing";

  // Both values now differ from the backup: fpsLimit must come back from 60 to 24, while autostart
  // must follow the entry that is now installed.
  ASSERT_TRUE(t.env.store.update_config([](Config& config) { config.settings.fpsLimit = 60; }));
  t.autostart_installed = true;
  const auto imported = t.call("import_config_backup", {{"inPath", backup.string()}});
  ASSERT_EQ(imported.replies.size(), 1u);
  ASSERT_TRUE(imported.replies[0].ok) << imported.replies[0].json_text;
  const auto reply = nlohmann::json::parse(imported.replies[0].json_text);
  EXPECT_EQ(reply["settings"]["fpsLimit"], 24);
  EXPECT_EQ(reply["settings"]["autostart"], true) << "the login entry's state, not the backup's";
  EXPECT_EQ(t.env.store.load_config().settings.fpsLimit, 24u);
  EXPECT_EQ(t.run_main_thread(), 1);
}

TEST(BackupCommands, FailuresAnswerTheirTextsAndChangeNothing) {
  TestApp t;
  // Used as a parent folder below, this regular file makes the export's write fail.
  testing::write_file(t.root() / "plain-file", "x");
  // The object is never closed, so the file can be read but not parsed.
  testing::write_file(t.root() / "broken.json", "{\"version\": 1");
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string prefix;
  };
  const std::vector<Case> cases = {
      {"export_config_backup", nlohmann::json::object(),
       "command export_config_backup missing required key outPath"},
      {"export_config_backup",
       {{"outPath", (t.root() / "plain-file" / "b.json").string()}},
       "导出配置备份失败: "},
      {"import_config_backup", {{"inPath", 1}}, "invalid args `inPath`"},
      {"import_config_backup",
       {{"inPath", (t.root() / "missing.json").string()}},
       "读取备份文件失败: "},
      {"import_config_backup",
       {{"inPath", (t.root() / "broken.json").string()}},
       "备份文件格式无效: "},
  };
  for (const Case& c : cases) {
    const auto outcome = t.call(c.command, c.payload);
    ASSERT_EQ(outcome.replies.size(), 1u) << c.command;
    EXPECT_FALSE(outcome.replies[0].ok);
    // A backward search from position 0 can match only at the start, so this tests for a prefix
    // and leaves the detail after it open.
    EXPECT_EQ(outcome.replies[0].json_text.rfind(c.prefix, 0), 0u) << outcome.replies[0].json_text;
    EXPECT_EQ(t.run_main_thread(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(t.config_path()));
}

}  // namespace
}  // namespace lf
