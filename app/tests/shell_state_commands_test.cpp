/*
 * Checks the autostart and crash log commands against real files under a TestApp's folders. A
 * command is called, its reply text compared, and then the disk or the stored config is read to
 * confirm the effect. The autostart test first points the environment at an entry file inside the
 * test root, which the error test leaves out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/autostart.h"
#include "store/folders.h"
#include "support/test_app.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::TestApp;

TEST(SetAutostartCommand, WritesTheEntryRecordsTheSettingAndGetConfigReadsTheEntry) {
  TestApp t;
  t.env.autostart_entry = t.root() / "config" / "autostart" / "cn.oxta.lumiframe.desktop";
  // The callback looks at the file each time it is called, so removing the entry later changes
  // what get_config reports.
  t.env.autostart_installed = [&] { return autostart_installed(t.env.autostart_entry); };

  auto on = t.call("set_autostart", {{"enabled", true}});
  ASSERT_EQ(on.replies.size(), 1u);
  EXPECT_TRUE(on.replies[0].ok) << on.replies[0].json_text;
  EXPECT_EQ(on.replies[0].json_text, "null");
  EXPECT_TRUE(fs::is_regular_file(*t.env.autostart_entry));
  EXPECT_TRUE(t.env.store.load_config().settings.autostart);

  // The entry, not the stored flag, decides what get_config reports.
  fs::remove(*t.env.autostart_entry);
  auto config = Config::from_json_text(t.call("get_config").replies.at(0).json_text);
  ASSERT_TRUE(config);
  EXPECT_FALSE(config->settings.autostart);

  // The entry was already removed above, so both rounds turn autostart off with no file present,
  // and both must still succeed.
  for (int i = 0; i < 2; ++i) {
    auto off = t.call("set_autostart", {{"enabled", false}});
    EXPECT_TRUE(off.replies.at(0).ok) << off.replies[0].json_text;
  }
  EXPECT_FALSE(t.env.store.load_config().settings.autostart);
}

TEST(SetAutostartCommand, ArgumentAndHomeErrors) {
  TestApp t;
  auto missing = t.call("set_autostart", nlohmann::json::object());
  EXPECT_EQ(missing.replies.at(0).json_text, "command set_autostart missing required key enabled");
  // No autostart_entry was assigned in this test, so enabling has no place to write and must
  // answer with an error.
  auto no_home = t.call("set_autostart", {{"enabled", true}});
  EXPECT_FALSE(no_home.replies.at(0).ok);
  EXPECT_EQ(no_home.replies.at(0).json_text, "无法定位用户目录");
}

TEST(CrashLogCommands, ListAndClearOnlyReports) {
  TestApp t;
  // Before any report is written, listing gives an empty array and clearing gives a count of 0,
  // not errors.
  EXPECT_EQ(t.call("list_crash_logs").replies.at(0).json_text, "[]");
  EXPECT_EQ(t.call("clear_crash_logs").replies.at(0).json_text, "0");

  const fs::path crashes = crash_dir(t.env.folders);
  lf::testing::write_file(crashes / "ui-crash-20261221-101010.log",
                          "Lumiframe Crash Report\nRole: ui\n");
  // A file in the same folder that is not a report must be neither listed nor deleted.
  lf::testing::write_file(crashes / "notes.txt", "kept");
  auto listed = nlohmann::json::parse(t.call("list_crash_logs").replies.at(0).json_text);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["fileName"], "ui-crash-20261221-101010.log");
  // The report ends in a newline but the preview does not: the last line break is trimmed and the
  // inner one kept.
  EXPECT_EQ(listed[0]["preview"], "Lumiframe Crash Report\nRole: ui");

  // The reply is the number of files removed: 1 here, although the folder holds two.
  EXPECT_EQ(t.call("clear_crash_logs").replies.at(0).json_text, "1");
  EXPECT_TRUE(fs::exists(crashes / "notes.txt"));
}

}  // namespace
}  // namespace lf
