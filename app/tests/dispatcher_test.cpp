#include "ipc/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_reply.h"
#include "ipc/async_runtime.h"
#include "support/test_app.h"

namespace lf {
namespace {

using namespace std::string_literals;
using lf::testing::make_call;
using lf::testing::Replies;
using lf::testing::TestApp;

TEST(Dispatcher, MatchesNamesExactlyAndLeavesUnknownCallsUntouched) {
  struct Case {
    std::string name;
    bool dispatched;
  };
  const std::vector<Case> cases = {
      {"get_config", true}, {"get_config ", false},   {"Get_config", false},  {"get_conf", false},
      {"", false},          {"get_config\0"s, false}, {"get_configs", false}, {"app_info", true},
  };
  TestApp t;
  for (const Case& c : cases) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(c.name, nlohmann::json{{"keep", 1}}, replies);
    EXPECT_EQ(invoke_handler(t.app, call), c.dispatched) << '"' << c.name << '"';
    if (c.dispatched) {
      EXPECT_EQ(replies->all().size(), 1u) << c.name;
    } else {
      EXPECT_TRUE(replies->all().empty()) << c.name;
      EXPECT_EQ(call.command, c.name) << "the caller names the command in its not-found text";
      ASSERT_TRUE(call.reply) << "the caller still holds the reply channel";
      EXPECT_EQ(std::get<nlohmann::json>(call.payload), (nlohmann::json{{"keep", 1}}));
    }
  }
}

TEST(Dispatcher, TableIsSortedAndHoldsOnlyCommandsWithBodies) {
  std::vector<std::string> names;
  for (const CommandEntry& entry : command_table()) {
    names.emplace_back(entry.name);
    EXPECT_NE(entry.body, nullptr) << entry.name;
    EXPECT_EQ(find_command(entry.name), &entry);
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "app_info",
                       "apply_wallpaper_profile",
                       "audio_spectrum",
                       "check_ffmpeg",
                       "check_library_health",
                       "clear_crash_logs",
                       "decoder_caps",
                       "engine_pause",
                       "engine_quit",
                       "engine_status",
                       "ensure_engine",
                       "export_config_backup",
                       "export_lfp",
                       "extract_wallpaper_accent_color",
                       "get_config",
                       "get_wallpaper_storage_info",
                       "get_wallpaper_surface",
                       "import_config_backup",
                       "import_files",
                       "import_lfp",
                       "import_web_url",
                       "install_gnome_extension",
                       "list_crash_logs",
                       "list_monitors",
                       "list_running_apps",
                       "media_now_playing",
                       "next_wallpaper",
                       "open_external_url",
                       "open_wallpaper_dir",
                       "random_wallpaper",
                       "register_windows_screensaver",
                       "remove_wallpaper",
                       "remove_wallpapers",
                       "reveal_in_folder",
                       "save_config",
                       "save_creative_wallpaper",
                       "save_snapshot_png",
                       "save_thumbnail_base64",
                       "scan_wallpaper_dir",
                       "set_autostart",
                       "set_ui_theme",
                       "set_wallpaper_dir",
                       "solar_times_today",
                       "start_lan_push",
                       "stop_lan_push",
                       "sync_lockscreen_wallpaper",
                       "system_stats",
                       "test_led_sync",
                       "toggle_desktop_icons",
                       "transcode_variant",
                       "upcoming_schedule_preview",
                       "update_taskbar_appearance",
                   }));
  for (const char* later : {"check_for_update"}) {
    EXPECT_EQ(find_command(later), nullptr) << later << " has no body yet";
  }
}

TEST(Dispatcher, ArgumentErrorsAnswerWithTheirTextAndRunNothing) {
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"set_ui_theme", nlohmann::json::object(), "command set_ui_theme missing required key theme"},
      {"set_ui_theme", nlohmann::json::array(), "command set_ui_theme missing required key theme"},
      {"set_ui_theme",
       {{"theme", nullptr}},
       "invalid args `theme` for command `set_ui_theme`: invalid type: null, expected enum "
       "UiTheme"},
      {"set_ui_theme",
       {{"theme", 3}},
       "invalid args `theme` for command `set_ui_theme`: invalid type: integer `3`, expected enum "
       "UiTheme"},
      {"apply_wallpaper_profile",
       {{"profileId", true}},
       "invalid args `profileId` for command `apply_wallpaper_profile`: invalid type: boolean "
       "`true`, expected a string"},
      {"save_thumbnail_base64",
       {{"wallpaperId", "a"}},
       "command save_thumbnail_base64 missing required key dataUrl"},
  };
  for (const Case& c : cases) {
    TestApp t;
    const auto outcome = t.call(c.command, c.payload);
    ASSERT_EQ(outcome.replies.size(), 1u) << c.command;
    EXPECT_FALSE(outcome.replies[0].ok);
    EXPECT_EQ(outcome.replies[0].json_text, c.error);
    EXPECT_FALSE(std::filesystem::exists(t.config_path())) << "nothing was written";
    EXPECT_EQ(t.loop.pending(), 0u) << "nothing was posted";
  }
}

TEST(Dispatcher, BytesPayloadIsRefusedWithItsOwnText) {
  TestApp t;
  auto replies = std::make_shared<Replies>();
  platform::IpcCall call = make_call("set_ui_theme", nullptr, replies);
  call.payload = platform::RawPayload{"\x89PNG"};
  ASSERT_TRUE(invoke_handler(t.app, call));
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FALSE(all[0].ok);
  EXPECT_EQ(all[0].json_text,
            "command set_ui_theme expected a value for key theme but the IPC call used a bytes "
            "payload");
}

TEST(Dispatcher, EveryCallIsAnsweredOnceAndAgainWhenRepeated) {
  TestApp t;
  const std::vector<std::pair<const char*, nlohmann::json>> calls = {
      {"get_config", nlohmann::json::object()},
      {"save_config", {{"config", nlohmann::json::object()}}},
      {"save_config", {{"config", 5}}},
      {"set_ui_theme", {{"theme", "light"}}},
      {"apply_wallpaper_profile", {{"profileId", "none"}}},
      {"save_thumbnail_base64", {{"wallpaperId", "x"}, {"dataUrl", "QQ=="}}},
      {"save_thumbnail_base64", {{"wallpaperId", "x"}, {"dataUrl", "Q"}}},
      {"app_info", nlohmann::json::object()},
      {"open_wallpaper_dir", nlohmann::json::object()},
  };
  for (const auto& [command, payload] : calls) {
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(t.call(command, payload).replies.size(), 1u) << command << " round " << round;
    }
  }
}

// The asynchronous mode, with entries of the test's own (the table has none yet).
class AsyncDispatch : public ::testing::Test {
 protected:
  AsyncDispatch() : runtime(1, [this](const std::string& d) { reported.push_back(d); }) {
    env_with_runtime.async = &runtime;
    t.app.commands = &env_with_runtime;
  }

  std::shared_ptr<Replies> run(const CommandEntry& entry) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(std::string(entry.name), nlohmann::json::object(), replies);
    run_command(t.app, entry, call);
    return replies;
  }

  TestApp t;
  CommandEnvironment env_with_runtime = t.env;
  std::vector<std::string> reported;  // written by the worker, read after its answer
  AsyncRuntime runtime;
};

std::promise<void>* g_gate = nullptr;  // set by the one test that uses it

TEST_F(AsyncDispatch, ReturnsBeforeTheTaskRunsAndTheTaskAnswers) {
  std::promise<void> gate;
  g_gate = &gate;
  const CommandEntry entry{"wait_then_answer", CommandMode::Asynchronous,
                           [](const CommandContext&, CommandCall& call) {
                             g_gate->get_future().wait();
                             reply_bool(call, true);
                           },
                           "等待线程异常: {}"};
  auto replies = run(entry);
  EXPECT_TRUE(replies->all().empty()) << "the dispatcher does not wait for the task";
  gate.set_value();
  ASSERT_TRUE(replies->wait_for_first());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "true");
  g_gate = nullptr;
}

TEST_F(AsyncDispatch, AThrowingBodyIsAnsweredWithItsJoinTextAfterTheReport) {
  const CommandEntry entry{
      "throws", CommandMode::Asynchronous,
      [](const CommandContext&, CommandCall&) { throw std::runtime_error("disk on fire"); },
      "导入壁纸线程异常: {}"};
  auto replies = run(entry);
  ASSERT_TRUE(replies->wait_for_first());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FALSE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "导入壁纸线程异常: task panicked: disk on fire");
  EXPECT_EQ(reported, (std::vector<std::string>{"task panicked: disk on fire"}));
}

TEST_F(AsyncDispatch, ABodyThatAnsweredBeforeThrowingIsNotAnsweredTwice) {
  const CommandEntry entry{"answers_then_throws", CommandMode::Asynchronous,
                           [](const CommandContext&, CommandCall& call) {
                             reply_null(call);
                             throw 7;
                           },
                           "{}"};
  auto replies = run(entry);
  ASSERT_TRUE(replies->wait_for_first());
  // The one worker takes the next task only once the first has finished.
  auto marker =
      run(CommandEntry{"marker", CommandMode::Asynchronous,
                       [](const CommandContext&, CommandCall& call) { reply_null(call); }});
  ASSERT_TRUE(marker->wait_for_first());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "null");
}

}  // namespace
}  // namespace lf
