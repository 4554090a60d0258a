/*
 * Sends command calls through the dispatcher and checks what comes back on the reply channel. Most
 * tests go in by name, through invoke_handler or the TestApp helpers; the last group hands its own
 * entries straight to run_command. Replies is shared between the test and the call, so answers can
 * be counted after the call object has gone. Failed argument reads must give one exact text and
 * leave neither a config file nor posted work behind. Asynchronous bodies answer from a worker
 * thread, so those tests wait for the first answer before they read the list.
 */
#include "ipc/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_reply.h"
#include "ipc/async_runtime.h"
#include "ipc/ipc_worker.h"
#include "support/test_app.h"

namespace lf {
namespace {

using namespace std::string_literals;
using lf::testing::make_call;
using lf::testing::Replies;
using lf::testing::TestApp;

// The caller relies on the false result to send its own not-found answer, so an unmatched call
// must come back whole: same name, same payload, reply channel still in place. Moving any of these
// out before the lookup succeeds would break that.
TEST(Dispatcher, MatchesNamesExactlyAndLeavesUnknownCallsUntouched) {
  struct Case {
    std::string name;
    bool dispatched;
  };
  // The near misses rule out trimming, case folding and prefix matching in either direction. The s
  // suffix on the entry with the embedded NUL keeps that byte, giving 11 characters; as a plain
  // literal the string would end at the NUL and repeat the first case.
  const std::vector<Case> cases = {
      {"get_config", true}, {"get_config ", false},   {"Get_config", false},  {"get_conf", false},
      {"", false},          {"get_config\0"s, false}, {"get_configs", false}, {"app_info", true},
  };
  TestApp t;
  for (const Case& c : cases) {
    auto replies = std::make_shared<Replies>();
    // The keep member is a marker: finding it again below shows that the payload was neither
    // consumed nor replaced.
    platform::IpcCall call = make_call(c.name, nlohmann::json{{"keep", 1}}, replies);
    EXPECT_EQ(invoke_handler(t.app, call), c.dispatched) << '"' << c.name << '"';
    if (c.dispatched) {
      EXPECT_EQ(replies->all().size(), 1u) << c.name;
    } else {
      EXPECT_TRUE(replies->all().empty()) << c.name;
      EXPECT_EQ(call.command, c.name) << "the caller names the command in its not-found text";
      // ASSERT ends the test here, because a call without its reply channel has already failed the
      // contract and later rows would only repeat the failure.
      ASSERT_TRUE(call.reply) << "the caller still holds the reply channel";
      EXPECT_EQ(std::get<nlohmann::json>(call.payload), (nlohmann::json{{"keep", 1}}));
    }
  }
}

// Expected and actual entries are compared position by position, so order is checked along with
// content. A new command needs its row at its sorted place here, with the mode it is to run in; a
// row added at the end would shift the comparison and fail at every index from the right place on.
TEST(Dispatcher, TableIsSortedAndHoldsEveryCommandOnce) {
  using enum CommandMode;
  struct Row {
    std::string name;
    CommandMode mode;
    // Kept as a flag rather than a function address, so the test notices an entry without a body
    // but does not tie itself to a particular handler.
    bool has_body;
  };
  const std::vector<Row> expected = {
      {"app_info", Inline, true},
      {"apply_wallpaper_profile", Inline, true},
      {"audio_spectrum", Synchronous, true},
      {"check_ffmpeg", Synchronous, true},
      {"check_for_update", Asynchronous, true},
      {"check_library_health", Asynchronous, true},
      {"clear_crash_logs", Synchronous, true},
      {"decoder_caps", Synchronous, true},
      {"delete_oxta_account", Asynchronous, true},
      {"download_and_verify_update", Asynchronous, true},
      {"engine_pause", Inline, true},
      {"engine_quit", Synchronous, true},
      {"engine_status", Inline, true},
      {"ensure_engine", Inline, true},
      {"export_config_backup", Synchronous, true},
      {"export_lfp", Asynchronous, true},
      {"extract_wallpaper_accent_color", Asynchronous, true},
      {"fetch_online_catalog", Asynchronous, true},
      {"get_config", Inline, true},
      {"get_oxta_account", Synchronous, true},
      {"get_wallpaper_storage_info", Asynchronous, true},
      {"get_wallpaper_surface", Synchronous, true},
      {"import_config_backup", Synchronous, true},
      {"import_files", Asynchronous, true},
      {"import_lfp", Asynchronous, true},
      {"import_web_url", Synchronous, true},
      {"install_gnome_extension", Synchronous, true},
      {"list_crash_logs", Synchronous, true},
      {"list_monitors", Inline, true},
      {"list_my_feedbacks", Asynchronous, true},
      {"list_running_apps", Asynchronous, true},
      {"login_oxta_account", Asynchronous, true},
      {"logout_oxta_account", Synchronous, true},
      {"mark_feedback_read", Asynchronous, true},
      {"media_now_playing", Asynchronous, true},
      {"next_wallpaper", Inline, true},
      {"open_external_url", Synchronous, true},
      {"open_wallpaper_dir", Inline, true},
      {"random_wallpaper", Synchronous, true},
      {"register_oxta_account", Asynchronous, true},
      {"register_windows_screensaver", Synchronous, true},
      {"remove_wallpaper", Inline, true},
      {"remove_wallpapers", Synchronous, true},
      {"reveal_in_folder", Synchronous, true},
      {"save_config", Inline, true},
      {"save_creative_wallpaper", Inline, true},
      {"save_snapshot_png", Synchronous, true},
      {"save_thumbnail_base64", Inline, true},
      {"scan_wallpaper_dir", Asynchronous, true},
      {"send_optin_telemetry", Asynchronous, true},
      {"set_autostart", Synchronous, true},
      {"set_ui_theme", Inline, true},
      {"set_wallpaper_dir", Asynchronous, true},
      {"solar_times_today", Synchronous, true},
      {"start_lan_push", Asynchronous, true},
      {"stop_lan_push", Synchronous, true},
      {"submit_app_feedback", Asynchronous, true},
      {"sync_lockscreen_wallpaper", Asynchronous, true},
      {"system_stats", Synchronous, true},
      {"test_led_sync", Asynchronous, true},
      {"toggle_desktop_icons", Synchronous, true},
      {"transcode_variant", Asynchronous, true},
      {"upcoming_schedule_preview", Synchronous, true},
      {"update_taskbar_appearance", Synchronous, true},
  };
  const auto table = command_table();
  // This must stop the test on a mismatch: the loop runs to expected.size() and indexes table with
  // the same i, which would read past the end of a shorter table.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Row& row = expected[i];
    EXPECT_EQ(table[i].name, row.name);
    EXPECT_EQ(table[i].mode, row.mode) << row.name;
    EXPECT_EQ(table[i].body != nullptr, row.has_body) << row.name;
    // Compares addresses, not contents. The lookup has to return the very entry that
    // command_table() exposes, so neither of the two may hand out copies.
    EXPECT_EQ(find_command(row.name), &table[i]);
  }
}

// Covers commands whose reply shows the difference between an absent key and a present but wrong
// one. An explicit null counts as present: for theme it gives an invalid type error, while an
// empty object gives the missing key text.
TEST(Dispatcher, ArgumentErrorsAnswerWithTheirTextAndRunNothing) {
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string error;
  };
  // An array payload has no named members, so it is answered like an object without the key rather
  // than with an error text of its own.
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
    // A fresh app for each row, so that a config file or a posted task found below can only come
    // from this row's call.
    TestApp t;
    const auto outcome = t.call(c.command, c.payload);
    // Guards the indexing of replies[0] below and also catches a second answer to the same call.
    ASSERT_EQ(outcome.replies.size(), 1u) << c.command;
    EXPECT_FALSE(outcome.replies[0].ok);
    EXPECT_EQ(outcome.replies[0].json_text, c.error);
    EXPECT_FALSE(std::filesystem::exists(t.config_path())) << "nothing was written";
    EXPECT_EQ(t.loop.pending(), 0u) << "nothing was posted";
  }
}

// Commands that read several arguments as one record, each mode through the real dispatch
// path: the first argument in the command's order that cannot be read names the error, and
// nothing of the command runs.
TEST(Dispatcher, MultiArgumentErrorsNameTheFirstArgumentThatFails) {
  struct Case {
    const char* command;
    nlohmann::json payload;
    std::string error;
  };
  // Most rows hold two faults, or a fault behind a valid argument, so that the reported key
  // reveals the reading order. With only minutes set to "x", engine_pause still names paused,
  // which is read first. A null id is accepted in save_creative_wallpaper, so its error moves on
  // to kind and never reaches tags. The numeric rows sit above the type's range: 4294967296 is one
  // more than the largest u32, and 70000 exceeds the u16 limit of 65535.
  const std::vector<Case> cases = {
      {"engine_pause", {{"minutes", "x"}}, "command engine_pause missing required key paused"},
      {"engine_pause",
       {{"paused", true}, {"minutes", 1.5}},
       "invalid args `minutes` for command `engine_pause`: invalid type: floating point `1.5`, "
       "expected u32"},
      {"save_thumbnail_base64",
       {{"wallpaperId", 1}, {"dataUrl", nullptr}},
       "invalid args `wallpaperId` for command `save_thumbnail_base64`: invalid type: integer "
       "`1`, expected a string"},
      {"save_creative_wallpaper",
       {{"id", nullptr}, {"title", "t"}, {"kind", "nope"}, {"tags", 5}},
       "invalid args `kind` for command `save_creative_wallpaper`: unknown variant `nope`, "
       "expected one of `video`, `image`, `shader`, `scene`, `web`"},
      {"save_creative_wallpaper",
       {{"title", "t"}, {"kind", "shader"}},
       "command save_creative_wallpaper missing required key tags"},
      {"update_taskbar_appearance",
       {{"style", "acrylic"}, {"color", 5}, {"opacity", "x"}},
       "invalid args `color` for command `update_taskbar_appearance`: invalid type: integer `5`, "
       "expected a string"},
      {"update_taskbar_appearance",
       {{"style", "acrylic"}, {"color", "#fff"}},
       "command update_taskbar_appearance missing required key opacity"},
      {"import_web_url",
       {{"url", nullptr}, {"title", 1}},
       "invalid args `url` for command `import_web_url`: invalid type: null, expected a string"},
      {"save_snapshot_png", nlohmann::json::array({"data:,", "out.png"}),
       "command save_snapshot_png missing required key dataUrl"},
      {"solar_times_today",
       {{"latitude", "north"}, {"longitude", 2}},
       "invalid args `latitude` for command `solar_times_today`: invalid type: string \"north\", "
       "expected f64"},
      {"transcode_variant",
       {{"targetHeight", -1}},
       "command transcode_variant missing required key wallpaperId"},
      {"transcode_variant",
       {{"wallpaperId", "w1"}, {"targetHeight", 4294967296ull}},
       "invalid args `targetHeight` for command `transcode_variant`: invalid value: integer "
       "`4294967296`, expected u32"},
      {"export_lfp",
       {{"wallpaperId", "w1"}, {"outPath", nullptr}},
       "invalid args `outPath` for command `export_lfp`: invalid type: null, expected a string"},
      {"set_wallpaper_dir",
       {{"newDir", true}},
       "invalid args `newDir` for command `set_wallpaper_dir`: invalid type: boolean `true`, "
       "expected a string"},
      {"sync_lockscreen_wallpaper",
       {{"wallpaperId", nullptr}, {"snapshotDataUrl", 7}},
       "invalid args `snapshotDataUrl` for command `sync_lockscreen_wallpaper`: invalid type: "
       "integer `7`, expected a string"},
      {"test_led_sync", {{"hexColor", 5}}, "command test_led_sync missing required key config"},
      {"check_for_update",
       {{"channel", 5}},
       "invalid args `channel` for command `check_for_update`: invalid type: integer `5`, "
       "expected a string"},
      {"download_and_verify_update",
       {{"expectedSha256", 1}, {"assetName", "a.dmg"}, {"launchAfter", true}},
       "command download_and_verify_update missing required key assetUrl"},
      {"download_and_verify_update",
       {{"assetUrl", "https://x/a.dmg"},
        {"expectedSha256", ""},
        {"assetName", "a.dmg"},
        {"signedManifest", 3},
        {"launchAfter", "true"}},
       "invalid args `signedManifest` for command `download_and_verify_update`: invalid type: "
       "integer `3`, expected a string"},
      {"download_and_verify_update",
       {{"assetUrl", "https://x/a.dmg"},
        {"expectedSha256", ""},
        {"assetName", "a.dmg"},
        {"signedManifest", nullptr},
        {"launchAfter", "true"}},
       "invalid args `launchAfter` for command `download_and_verify_update`: invalid type: string "
       "\"true\", expected a boolean"},
      {"test_led_sync",
       {{"config", {{"port", 70000}}}, {"hexColor", 5}},
       "invalid args `config` for command `test_led_sync`: invalid value: integer `70000`, "
       "expected u16"},
  };
  for (const Case& c : cases) {
    TestApp t;
    // The rows mix modes, and asynchronous ones such as transcode_variant need a runtime to run
    // on. It is set on a copy of the environment, and the app is then pointed at that copy, which
    // has to outlive the call.
    AsyncRuntime runtime(1);
    CommandEnvironment env = t.env;
    env.async = &runtime;
    t.app.commands = &env;
    // The mode decides which thread answers, yet the expected text is compared in the same way for
    // all rows, so argument errors may not differ between modes.
    const auto reply = lf::testing::first_answer(t.app, c.command, c.payload);
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.json_text, c.error) << c.command;
    EXPECT_FALSE(std::filesystem::exists(t.config_path())) << c.command << ": nothing was written";
    EXPECT_EQ(t.loop.pending(), 0u) << c.command << ": nothing was posted";
  }
}

TEST(Dispatcher, ABytesPayloadFailsTheFirstArgumentOfARecord) {
  // One synchronous and one asynchronous command, so that the refusal is checked on both paths.
  // Each key is the first argument its command reads, and it is the only one the error mentions.
  for (const auto& [command, key] : {std::pair{"save_snapshot_png", "dataUrl"},
                                     std::pair{"extract_wallpaper_accent_color", "wallpaperId"}}) {
    TestApp t;
    AsyncRuntime runtime(1);
    CommandEnvironment env = t.env;
    env.async = &runtime;
    t.app.commands = &env;
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(command, nullptr, replies);
    // The payload is swapped after make_call, which was given JSON. The hex escape stops at P,
    // which is not a hex digit, so the literal is four bytes long.
    call.payload = platform::RawPayload{"\x89PNG"};
    ASSERT_TRUE(invoke_handler(t.app, call));
    // The asynchronous command may answer after invoke_handler has returned; reading the list
    // without this wait would race with the worker.
    ASSERT_TRUE(replies->wait_for_first());
    const auto all = replies->all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].ok);
    // The s suffix makes the first operand a std::string. Without it the expression would try to
    // add two character pointers, which does not compile.
    EXPECT_EQ(all[0].json_text, "command "s + command + " expected a value for key " + key +
                                    " but the IPC call used a bytes payload");
  }
}

// The single-argument counterpart of the record test above. set_ui_theme is an Inline command, so
// its answer is already in the list when invoke_handler returns and no wait is needed.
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

// All calls share one app, so the second round meets whatever the first round and the earlier
// commands left behind. Only the number of answers is checked, not success, which lets the list
// pair good payloads with bad ones, such as a config that is an object and one that is the number
// 5.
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
  // One worker thread means that tasks run one after another, which the last test of this fixture
  // uses to know when a task is completely over. The callback writes to reported on that worker
  // thread.
  AsyncDispatch() : runtime(1, [this](const std::string& d) { reported.push_back(d); }) {
    env_with_runtime.async = &runtime;
    t.app.commands = &env_with_runtime;
  }

  // Bypasses the lookup by name, so an entry need not be in the table. The IpcCall is a local that
  // dies when this function returns, possibly before the task has started; the task therefore
  // needs its own hold on the reply channel and arguments. The returned Replies stays valid
  // through shared ownership.
  std::shared_ptr<Replies> run(const CommandEntry& entry) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call(std::string(entry.name), nlohmann::json::object(), replies);
    run_command(t.app, entry, call);
    return replies;
  }

  TestApp t;
  // Initialised from t.env, so t has to be declared before it. The constructor body then adds the
  // runtime and makes the app use this copy.
  CommandEnvironment env_with_runtime = t.env;
  std::vector<std::string> reported;  // written by the worker, read after its answer
  // Declared last so that it is destroyed first, while the app, the environment and the reported
  // list that its worker uses still exist. Moving it up would let those go before the runtime.
  AsyncRuntime runtime;
};

// The entry bodies are lambdas without captures, so a body can reach the test's local promise only
// through a variable at namespace scope.
std::promise<void>* g_gate = nullptr;  // set by the one test that uses it

// The gate replaces timing with certainty: until it opens the body cannot answer, so the empty
// list seen after run() does not depend on how fast the worker is. A dispatcher that ran the body
// on the calling thread would hang here, since the gate is opened only after run() returns.
TEST_F(AsyncDispatch, ReturnsBeforeTheTaskRunsAndTheTaskAnswers) {
  std::promise<void> gate;
  g_gate = &gate;
  const CommandEntry entry{"wait_then_answer", CommandMode::Asynchronous,
                           [](const CommandContext&, CommandCall& call) {
                             // A promise hands out its future once; a second get_future would
                             // throw. The body must therefore run exactly once for this gate.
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
  // Reset after the answer has arrived. By then the worker has finished reading the pointer, so
  // this write cannot collide with that read, and no pointer to the local gate is left over.
  g_gate = nullptr;
}

// Two layers make up the text: the exception's message is prefixed with "task panicked: ", and the
// result replaces the {} in the entry's last member. The report callback receives the inner text
// alone, without the entry's wording.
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
  // Readable without a lock because the report comes before the answer: once wait_for_first has
  // returned, the worker's push_back is done. Answering first would turn this line into a race.
  EXPECT_EQ(reported, (std::vector<std::string>{"task panicked: disk on fire"}));
}

// The body throws an int, so a handler that catches only std::exception would miss it. The reply
// has already been used when the exception arrives, so the join text must be dropped rather than
// sent as a second answer.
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
  // The first answer is sent before the throw, so waiting for it proves nothing about what
  // follows. Once the marker has answered, the first task's exception handling is over too, and a
  // second answer would be in the list by now.
  ASSERT_TRUE(marker->wait_for_first());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "null");
}

}  // namespace
}  // namespace lf
