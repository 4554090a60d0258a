/*
 * Exercises the catalogue and usage event commands on a real AsyncRuntime while the web API
 * address points at a loopback port. Requests therefore fail quickly and need no outside service.
 * Calls run with a command environment that carries the runtime, and the tests wait for the first
 * answer before they look at results.
 */
#include "commands/catalog_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ipc/async_runtime.h"
#include "online/service_address.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::make_call;
using lf::testing::Replies;
using lf::testing::TestApp;
using nlohmann::json;

constexpr std::string_view kApiTransport = "无法连接授权服务器：";

// The web API points at a loopback port where nothing listens, so every request fails at once.
class CatalogCommands : public ::testing::Test {
 protected:
  CatalogCommands()
      : runtime(std::make_unique<AsyncRuntime>(
            2, [this](const std::string& description) { reported.push_back(description); })) {
    // The app is pointed at env, which starts from t.env, so that its commands find this runtime.
    env.async = runtime.get();
    t.app.commands = &env;
    ::setenv(kWebApiOverrideVariable.data(), "https://127.0.0.1:1", 1);
  }
  ~CatalogCommands() override {
    // The runtime goes before the address override is removed, and while env and reported still
    // exist.
    runtime.reset();
    ::unsetenv(kWebApiOverrideVariable.data());
  }

  platform::IpcReply answer(const std::string& command, json payload) {
    return lf::testing::first_answer(t.app, command, std::move(payload));
  }

  TestApp t;
  CommandEnvironment env = t.env;
  std::vector<std::string> reported;  // written by a worker before its call is answered
  std::unique_ptr<AsyncRuntime> runtime;
};

TEST_F(CatalogCommands, TheCatalogueTakesAnOptionalCategory) {
  const struct {
    json payload;
    std::string error;  // empty: the work ran and could not reach the service
  } cases[] = {
      {json::object(), ""},
      {{{"category", nullptr}}, ""},
      {{{"category", "sea & sky"}}, ""},
      {{{"category", 5}},
       "invalid args `category` for command `fetch_online_catalog`: invalid type: integer `5`, "
       "expected a string"},
  };
  for (const auto& c : cases) {
    const auto reply = answer("fetch_online_catalog", c.payload);
    EXPECT_FALSE(reply.ok) << c.payload.dump();
    // The transport error shows that the argument was accepted and the request was tried. Only the
    // prefix is compared, since the rest is the network layer's wording.
    if (c.error.empty()) {
      EXPECT_TRUE(reply.json_text.starts_with(kApiTransport)) << reply.json_text;
    } else {
      EXPECT_EQ(reply.json_text, c.error);
    }
  }
}

TEST_F(CatalogCommands, AUsageEventAnswersNullWhateverBecomesOfIt) {
  // The send fails here, yet the page is answered with null. The missing argument below is still
  // rejected.
  const auto unreachable = answer("send_optin_telemetry", {{"event", "app_open"}});
  EXPECT_TRUE(unreachable.ok);
  EXPECT_EQ(unreachable.json_text, "null");

  const auto missing = answer("send_optin_telemetry", json::object());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json_text, "command send_optin_telemetry missing required key event");
}

TEST_F(CatalogCommands, AUsageEventWhoseWorkThrowsStillAnswersNull) {
  // An entry under the real command's name whose sender throws, so this path needs no request at
  // all.
  const CommandEntry entry{"send_optin_telemetry", CommandMode::Asynchronous,
                           [](const CommandContext& ctx, CommandCall& call) {
                             send_usage_event(ctx, call, [](std::string_view) {
                               throw std::runtime_error("intake gone");
                             });
                           }};
  auto replies = std::make_shared<Replies>();
  platform::IpcCall call = make_call("send_optin_telemetry", {{"event", "app_open"}}, replies);
  run_command(t.app, entry, call);
  // The work runs on a worker, so the answer may come after run_command has returned.
  ASSERT_TRUE(replies->wait_for_first());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "null");
  // Reading this without a lock relies on the worker having reported before it gave the answer
  // awaited above.
  ASSERT_EQ(reported.size(), 1u) << "the failure is reported, not hidden";
  EXPECT_NE(reported[0].find("intake gone"), std::string::npos) << reported[0];
}

}  // namespace
}  // namespace lf
