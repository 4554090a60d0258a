/*
 * Runs `test_led_sync` through the command table with a real worker runtime and a loopback
 * webhook, then checks both the reply and the body that was posted. The fixture's `answer` starts
 * the command, waits for its reply and swaps the runtime, so the worker is finished before a test
 * looks at `posted`. Successful replies are JSON-encoded strings, while rejections are compared as
 * plain text.
 */
#include "commands/lighting_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/accent_color.h"
#include "ipc/async_runtime.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "json/codec.h"
#include "support/loopback_peer.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::LoopbackPeer;
using lf::testing::make_call;
using lf::testing::Replies;
using lf::testing::TestApp;

// The lighting command run as the dispatcher runs it, against a webhook on loopback that
// records the body it was posted.
class LightingCommand : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `t`, `env` and the runtime exist before the body
  // links them. `env` is the fixture's own copy; the app must point at it to see the changed
  // `async`.
  LightingCommand() : runtime(std::make_unique<AsyncRuntime>(2)) {
    env.async = runtime.get();
    t.app.commands = &env;
  }

  platform::IpcReply answer(nlohmann::json payload) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall call = make_call("test_led_sync", std::move(payload), replies);
    run_command(t.app, *find_command("test_led_sync"), call);
    EXPECT_TRUE(replies->wait_for_first());
    runtime = std::make_unique<AsyncRuntime>(2);  // waits for the task that answered
    // The old runtime is gone after the swap, so the pointer has to be renewed before the next
    // call in the same test.
    env.async = runtime.get();
    const auto all = replies->all();
    EXPECT_EQ(all.size(), 1u);
    // EXPECT does not stop the function, so an empty list is still possible here and must not be
    // indexed.
    return all.empty() ? platform::IpcReply{} : all[0];
  }

  nlohmann::json webhook_settings(float brightness = 1.0f) const {
    return {{"provider", "webhook"},
            {"webhookUrl", "http://127.0.0.1:" + std::to_string(peer.port()) + "/json/state"},
            {"brightness", brightness}};
  }

  static std::string json_string(const std::string& text) {
    return json::to_text(text, json::Layout::Compact).value();
  }

  TestApp t;
  CommandEnvironment env = t.env;
  std::unique_ptr<AsyncRuntime> runtime;
  // Declared before `peer`, whose handler writes to it, so it outlives the handler.
  std::string posted;
  LoopbackPeer peer{[this](int fd) {
    posted = lf::testing::body_of(lf::testing::read_http_request(fd));
    lf::testing::send_text(fd, "HTTP/1.1 200 OK\r\n\r\n");
  }};
};

// A brightness of 0 does not turn the light off: white comes back as #0d0d0d, and 0x0d is the same
// 13 that is posted as `bri`.
TEST_F(LightingCommand, AnswersTheSuccessSentenceAsAJsonString) {
  const auto reply = answer({{"config", webhook_settings(0.0f)}, {"hexColor", "#FFFFFF"}});
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text, json_string("WLED / Webhook 推送成功（#0d0d0d）"));
  EXPECT_NE(posted.find("\"bri\":13"), std::string::npos) << posted;
}

TEST_F(LightingCommand, WithoutAColourUsesTheStoredFirstAssignmentsAccent) {
  WallpaperItem item;
  item.id = "glow";
  item.kind = WallpaperKind::Shader;
  item.shader = ShaderConfig{};
  item.shader->colorA = "#204060";
  item.shader->colorB = "#204060";
  Config config;
  config.wallpapers = {item};
  config.assignments = {Assignment{.wallpaperId = "glow"}};
  lf::testing::store(t, config);

  // Full brightness leaves the accent unscaled, so the sentence can be compared with
  // `accent_color_of` directly.
  const auto reply = answer({{"config", webhook_settings()}, {"hexColor", nullptr}});
  EXPECT_TRUE(reply.ok) << reply.json_text;
  EXPECT_EQ(reply.json_text,
            json_string("WLED / Webhook 推送成功（" + accent_color_of(item) + "）"));
}

TEST_F(LightingCommand, ArgumentAndWorkErrorsReject) {
  const auto missing = answer({{"hexColor", "#000000"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, missing_key_text("test_led_sync", "config"));

  const auto bad_colour = answer({{"config", webhook_settings()}, {"hexColor", 5}});
  EXPECT_FALSE(bad_colour.ok);
  EXPECT_TRUE(
      bad_colour.json_text.starts_with("invalid args `hexColor` for command `test_led_sync`"))
      << bad_colour.json_text;

  nlohmann::json https = webhook_settings();
  https["webhookUrl"] = "https://10.0.0.2/json";
  const auto refused = answer({{"config", https}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(
      refused.json_text,
      "自定义灯效 Webhook 需使用局域网 http:// 地址（如 WLED http://192.168.1.50/json/state）");
  // Of the three calls only the one with the bad colour carries the peer's address, so zero
  // connections shows that arguments are checked before posting.
  EXPECT_EQ(peer.connections(), 0);
}

}  // namespace
}  // namespace lf
