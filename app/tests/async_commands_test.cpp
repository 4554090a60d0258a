/*
 * Runs asynchronous commands through run_command on a real AsyncRuntime and checks the reply each
 * call gets. The fixture copies the environment of a TestApp, points it at a runtime with two
 * workers and gathers replies in shared Replies objects. A test starts a call, waits for its reply
 * and then ends the runtime, so that a second reply would be seen as well. Results arrive as JSON
 * text, errors as plain text. Work meant for the main thread runs when a test calls
 * t.run_main_thread(), whose return value is compared with the expected number.
 */
#include "commands/async_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ipc/async_runtime.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "startup/crash_reporter.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::make_call;
using lf::testing::Replies;
using lf::testing::TestApp;

// A test app whose asynchronous commands run on a runtime of their own; panics are written as
// crash reports into the test's folder, as start-up routes them.
class AsyncCommands : public ::testing::Test {
 protected:
  AsyncCommands()
      : reporter(CrashReporterOptions{.role = "ui", .crash_dir = t.root() / "crashes"}),
        runtime(std::make_unique<AsyncRuntime>(2, [this](const std::string&) {
          // std::current_exception gives something only while an exception is being handled, so
          // this relies on the runtime calling the handler from inside its catch.
          reporter.report(Panic{.message = panic_message(std::current_exception())});
        })) {
    // env is a copy of t.env, so the app has to be pointed at this copy too; otherwise commands
    // would not see the runtime set here.
    env.async = runtime.get();
    t.app.commands = &env;
  }

  // The reply may come from a worker after this function has returned, so the test and the call
  // share ownership of replies.
  std::shared_ptr<Replies> start(const CommandEntry& entry, nlohmann::json payload) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(std::string(entry.name), std::move(payload), replies);
    run_command(t.app, entry, call);
    return replies;
  }
  std::shared_ptr<Replies> start(const std::string& command, nlohmann::json payload) {
    const CommandEntry* entry = find_command(command);
    EXPECT_NE(entry, nullptr) << command;
    return start(*entry, std::move(payload));
  }

  // The one answer of a call, once it came.
  platform::IpcReply answer(const std::string& command,
                            nlohmann::json payload = nlohmann::json::object()) {
    // Counting comes after finish_tasks, when no task is left that could still answer; counting
    // straight after the first reply could miss a second one. When no reply came, a default one is
    // returned instead of indexing an empty list.
    auto replies = start(command, std::move(payload));
    EXPECT_TRUE(replies->wait_for_first()) << command;
    finish_tasks();
    const auto all = replies->all();
    EXPECT_EQ(all.size(), 1u) << command;
    return all.empty() ? platform::IpcReply{} : all[0];
  }

  // Waits until every task spawned so far has ended.
  void finish_tasks() {
    // Destroying the runtime lets its tasks finish and ends the workers. The new one keeps later
    // calls in the same test working, and env.async must be set again because the old pointer no
    // longer leads anywhere. The replacement is made without the handler that writes crash
    // reports.
    runtime.reset();
    runtime = std::make_unique<AsyncRuntime>(2);
    env.async = runtime.get();
  }

  // The order of these members matters: reporter and runtime are built from t, and the runtime,
  // declared last, is destroyed first, so its workers end while env and reporter still exist.
  TestApp t;
  CommandEnvironment env = t.env;
  CrashReporter reporter;
  std::unique_ptr<AsyncRuntime> runtime;
};

// Compares the raw text, so key order and spacing of the JSON count too.
void expect_resolved(const platform::IpcReply& reply, const std::string& json) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, json);
}

// The error text is compared as it stands, without JSON quotes around it.
void expect_rejected(const platform::IpcReply& reply, const std::string& text) {
  EXPECT_FALSE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, text);
}

// The lists are compared in order, so a new asynchronous command needs a row at the same place as
// in the table. A text of just "{}" passes the failure on unchanged, while nullopt means the
// command has no join text at all. Commands of another mode must not carry one.
TEST(AsyncJoinTexts, HoldEveryLongCommandWithItsText) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
      {"check_for_update", "检查更新线程异常: {}"},
      {"check_library_health", "{}"},
      {"delete_oxta_account", "注销线程异常: {}"},
      {"download_and_verify_update", "更新下载线程异常: {}"},
      {"export_lfp", "导出壁纸包线程异常: {}"},
      {"extract_wallpaper_accent_color", "提取主色线程异常: {}"},
      {"fetch_online_catalog", "获取云端精选库线程异常: {}"},
      {"get_wallpaper_storage_info", "读取壁纸存储信息失败: {}"},
      {"import_files", "导入壁纸线程异常: {}"},
      {"import_lfp", "导入壁纸包线程异常: {}"},
      {"list_my_feedbacks", "反馈查询线程异常: {}"},
      {"list_running_apps", std::nullopt},
      {"login_oxta_account", "登录线程异常: {}"},
      {"mark_feedback_read", "标记已读线程异常: {}"},
      {"media_now_playing", std::nullopt},
      {"register_oxta_account", "注册线程异常: {}"},
      {"scan_wallpaper_dir", "扫描壁纸目录线程异常: {}"},
      {"send_optin_telemetry", std::nullopt},
      {"set_wallpaper_dir", "切换壁纸目录线程异常: {}"},
      {"start_lan_push", "启动局域网推送异常: {}"},
      {"submit_app_feedback", "反馈提交线程异常: {}"},
      {"sync_lockscreen_wallpaper", "同步锁屏线程异常: {}"},
      {"test_led_sync", "灯效测试线程异常: {}"},
      {"transcode_variant", "转码线程异常: {}"},
  };
  std::vector<std::pair<std::string, std::optional<std::string>>> in_table;
  for (const CommandEntry& entry : command_table()) {
    if (entry.mode == CommandMode::Asynchronous) {
      in_table.emplace_back(entry.name, entry.join_text);
    } else {
      EXPECT_FALSE(entry.join_text) << entry.name;
    }
  }
  EXPECT_EQ(in_table, expected);
  EXPECT_FALSE(find_command("get_config")->join_text);
  // A name that is only the beginning of export_lfp must not be found.
  EXPECT_EQ(find_command("export_lf"), nullptr);
}

TEST_F(AsyncCommands, AThrowingWorkGetsItsJoinTextAndACrashReport) {
  for (const char* command : {"export_lfp", "set_wallpaper_dir", "get_wallpaper_storage_info"}) {
    // A copy of the entry, so replacing the body leaves the real table alone while the name and
    // join text stay those of the command.
    CommandEntry entry = *find_command(command);
    entry.body = [](const CommandContext&, CommandCall&) {
      throw std::runtime_error("disk on fire");
    };
    auto replies = start(entry, nlohmann::json::object());
    ASSERT_TRUE(replies->wait_for_first());
    finish_tasks();
    const auto all = replies->all();
    ASSERT_EQ(all.size(), 1u);
    // Puts the failure in place of "{}": for export_lfp this gives "导出壁纸包线程异常: task panicked: disk
    // on fire".
    std::string text(*entry.join_text);
    expect_rejected(all[0], text.replace(text.find("{}"), 2, "task panicked: disk on fire"));
  }
  // finish_tasks replaces the runtime after the first round, and the later rounds run without the
  // reporting handler, so the test asks for at least one report, not for three.
  const auto logs = list_crash_logs(t.root() / "crashes");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs[0].preview.find("disk on fire"), std::string::npos) << logs[0].preview;
}

// Mixes calls that succeed, fail in their work, lack a key, carry a wrong type or send an array as
// payload; each way out must answer exactly once.
TEST_F(AsyncCommands, EveryCallIsAnsweredOnce) {
  const std::vector<std::pair<std::string, nlohmann::json>> calls = {
      {"get_wallpaper_storage_info", nlohmann::json::object()},
      {"set_wallpaper_dir", {{"newDir", nullptr}, {"migrateFiles", false}}},
      {"set_wallpaper_dir", {{"newDir", 5}, {"migrateFiles", false}}},
      {"set_wallpaper_dir", {{"newDir", nullptr}}},
      {"export_lfp", {{"wallpaperId", "none"}, {"outPath", (t.root() / "a.lfp").string()}}},
      {"export_lfp", {{"wallpaperId", "none"}}},
      {"extract_wallpaper_accent_color", nlohmann::json::object()},
      {"extract_wallpaper_accent_color", {{"applySystemAccent", "true"}}},
      {"list_running_apps", nlohmann::json::object()},
      {"media_now_playing", nlohmann::json::array()},
  };
  std::vector<std::shared_ptr<Replies>> replies;
  for (const auto& [command, payload] : calls)
    replies.push_back(start(command, payload));
  // The calls are all started before this single wait, so they can overlap on the two workers.
  finish_tasks();
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(replies[i]->all().size(), 1u) << calls[i].first << " " << calls[i].second.dump();
}

TEST_F(AsyncCommands, ArgumentErrorsComeBeforeAnyWork) {
  expect_rejected(answer("set_wallpaper_dir", {{"newDir", nullptr}}),
                  "command set_wallpaper_dir missing required key migrateFiles");
  expect_rejected(answer("set_wallpaper_dir", {{"newDir", 5}, {"migrateFiles", true}}),
                  "invalid args `newDir` for command `set_wallpaper_dir`: invalid type: integer "
                  "`5`, expected a string");
  expect_rejected(answer("extract_wallpaper_accent_color", {{"applySystemAccent", "true"}}),
                  "invalid args `applySystemAccent` for command `extract_wallpaper_accent_color`: "
                  "invalid type: string \"true\", expected a boolean");
  expect_rejected(answer("export_lfp", {{"outPath", "x"}}),
                  "command export_lfp missing required key wallpaperId");
  // No config file and nothing queued for the main thread: the refused calls left no trace, even
  // where newDir itself was valid and only migrateFiles was missing.
  EXPECT_FALSE(std::filesystem::exists(t.config_path()));
  EXPECT_EQ(t.run_main_thread(), 0);
}

TEST_F(AsyncCommands, PlatformStubsAnswerEmptyValues) {
  expect_resolved(answer("media_now_playing"),
                  R"({"title":"","artist":"","album":"","playing":false,"sourceApp":""})");
  expect_resolved(answer("list_running_apps"), "[]");
}

TEST_F(AsyncCommands, StorageInfoReportsTheDefaultLibrary) {
  const auto reply = answer("get_wallpaper_storage_info");
  ASSERT_TRUE(reply.ok) << reply.json_text;
  const auto info = nlohmann::json::parse(reply.json_text);
  EXPECT_EQ(info["currentDir"], t.library_dir().string());
  EXPECT_EQ(info["isCustom"], false);
}

TEST_F(AsyncCommands, SetWallpaperDirRefreshesOnceOnSuccessOnly) {
  const auto target = t.root() / "new-library";
  const auto moved =
      answer("set_wallpaper_dir", {{"newDir", target.string()}, {"migrateFiles", true}});
  ASSERT_TRUE(moved.ok) << moved.json_text;
  const auto reply = nlohmann::json::parse(moved.json_text);
  EXPECT_EQ(reply["storage"]["currentDir"], target.string());
  EXPECT_EQ(reply["config"]["settings"]["wallpaperDir"], target.string());
  // This also takes the refresh off the queue, so the 0 further down speaks for the failed call
  // alone.
  EXPECT_EQ(t.run_main_thread(), 1);

  // A folder cannot be created below a regular file, which makes the next directory change fail.
  testing::write_file(t.root() / "plain-file", "x");
  const auto failed =
      answer("set_wallpaper_dir",
             {{"newDir", (t.root() / "plain-file" / "lib").string()}, {"migrateFiles", true}});
  EXPECT_FALSE(failed.ok);
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(failed.json_text.rfind("保存壁纸存储路径失败: ", 0), 0u) << failed.json_text;
  EXPECT_EQ(t.run_main_thread(), 0);
  // The failed change must leave the directory from the successful one in the saved config.
  EXPECT_EQ(env.store.load_config().settings.wallpaperDir, target.string());
}

TEST_F(AsyncCommands, ExportLfpPassesTheWorkErrorUnchangedAndWritesAPackage) {
  // Nothing in this test creates the folder "out", so a successful export has to make it.
  const auto out = t.root() / "out" / "w.lfp";
  expect_rejected(answer("export_lfp", {{"wallpaperId", "nope"}, {"outPath", out.string()}}),
                  "找不到该壁纸条目");
  EXPECT_FALSE(std::filesystem::exists(out));

  const auto media = t.root() / "clip.mp4";
  testing::write_file(media, "not really a video");
  ASSERT_TRUE(env.store.update_config([&](Config& config) {
    WallpaperItem item;
    item.id = "w1";
    item.title = "clip";
    item.path = media.string();
    config.wallpapers.push_back(item);
  }));
  // Success without a result value still answers, with the JSON text null.
  expect_resolved(answer("export_lfp", {{"wallpaperId", "w1"}, {"outPath", out.string()}}), "null");
  EXPECT_TRUE(std::filesystem::is_regular_file(out));
}

TEST_F(AsyncCommands, AccentColorOfTheLibrary) {
  const auto first = answer("extract_wallpaper_accent_color", {{"wallpaperId", nullptr}});
  ASSERT_TRUE(first.ok) << first.json_text;
  // Only the form of the color is fixed here: a JSON string, quotes included, with # and six
  // lowercase hex digits.
  EXPECT_TRUE(std::regex_match(first.json_text, std::regex(R"("#[0-9a-f]{6}")")))
      << first.json_text;
  // The item has an id but no path, so there is no picture to take a color from; the answer is
  // then a fixed color.
  ASSERT_TRUE(env.store.update_config(
      [](Config& config) { config.wallpapers.push_back(WallpaperItem{.id = "w1"}); }));
  expect_resolved(answer("extract_wallpaper_accent_color",
                         {{"wallpaperId", "w1"}, {"applySystemAccent", true}}),
                  "\"#1e293b\"");
  EXPECT_EQ(t.run_main_thread(), 0);
}

}  // namespace
}  // namespace lf
