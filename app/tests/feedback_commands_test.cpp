/*
 * Sends JSON payloads to the feedback commands with nobody signed in and compares the error text
 * that comes back. Since no call here can succeed, the text is what tells a rejected argument from
 * an accepted one: accepted arguments end at the sign-in error, rejected ones name the argument,
 * the command and the reason.
 */
#include "commands/feedback_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ipc/async_runtime.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;
using nlohmann::json;

// What a call that got past its arguments hears while nobody is signed in: the work ran and
// stopped at the account, before any request.
constexpr std::string_view kReachedTheWork = "请先登录 Oxta 通行证账号";

// The constructor links the parts: the environment copy gets the runtime, then the app gets the
// environment. Members are destroyed in reverse order, so the runtime goes first, while the
// environment and the app still exist.
class FeedbackCommands : public ::testing::Test {
 protected:
  FeedbackCommands() {
    env.async = runtime.get();
    t.app.commands = &env;
  }

  platform::IpcReply answer(const std::string& command, json payload) {
    return lf::testing::first_answer(t.app, command, std::move(payload));
  }

  TestApp t;
  CommandEnvironment env = t.env;
  std::unique_ptr<AsyncRuntime> runtime = std::make_unique<AsyncRuntime>(2);
};

struct ArgumentCase {
  json payload;
  std::string error;  // kReachedTheWork when the arguments were read
};

// The object form may leave out `diagnosticsSummary` and may carry unknown keys. The array form is
// positional, so its seventh slot must be there even when it is null: six elements fail, and so do
// eight.
TEST_F(FeedbackCommands, SubmitReadsTheFormAsObjectOrSevenElementArray) {
  const json form =
      json::parse(R"({"category":"feature","rating":5,"title":"t","content":"c","contact":"",)"
                  R"("includeDiagnostics":false})");
  // Works on a copy of the form, so a changed field does not leak into the next case.
  auto with = [&](const char* key, json value) {
    json changed = form;
    changed[key] = std::move(value);
    return json{{"input", changed}};
  };
  auto without = [&](const char* key) {
    json changed = form;
    changed.erase(key);
    return json{{"input", changed}};
  };
  const std::string prefix = "invalid args `input` for command `submit_app_feedback`: ";
  // `rating` must be a whole number from 0 to 255: 300 and -1 fail as values out of range, while
  // 4.5 fails as the wrong type.
  const std::vector<ArgumentCase> cases = {
      {{{"input", form}}, std::string(kReachedTheWork)},
      {with("diagnosticsSummary", {{"monitors", 2}}), std::string(kReachedTheWork)},
      {with("foo", "ignored"), std::string(kReachedTheWork)},
      {with("rating", 300), prefix + "invalid value: integer `300`, expected u8"},
      {with("rating", -1), prefix + "invalid value: integer `-1`, expected u8"},
      {with("rating", 4.5), prefix + "invalid type: floating point `4.5`, expected u8"},
      {without("contact"), prefix + "missing field `contact`"},
      {without("category"), prefix + "missing field `category`"},
      {with("includeDiagnostics", "yes"),
       prefix + "invalid type: string \"yes\", expected a boolean"},
      {{{"input", json::parse(R"(["bug",3,"t","c","me",true,null])")}},
       std::string(kReachedTheWork)},
      {{{"input", json::parse(R"(["bug",3,"t","c","me",true])")}},
       prefix + "invalid length 6, expected struct FeedbackSubmitInput with 7 elements"},
      {{{"input", json::parse(R"(["bug",3,"t","c","me",true,null,1])")}},
       prefix + "invalid length 8, expected fewer elements in array"},
      {{{"input", "text"}},
       prefix + "invalid type: string \"text\", expected struct FeedbackSubmitInput"},
      {json::object(), "command submit_app_feedback missing required key input"},
  };
  for (const ArgumentCase& c : cases) {
    const auto reply = answer("submit_app_feedback", c.payload);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json_text, c.error) << c.payload.dump();
  }
}

// A missing `feedbackId` counts the same as null, but `all` must be present and not null. The id
// is checked even when `all` is true, so 5.5 is still an error there.
TEST_F(FeedbackCommands, MarkReadTakesAnOptionalSignedIdAndARequiredFlag) {
  const std::string prefix = "invalid args `feedbackId` for command `mark_feedback_read`: ";
  // The id covers the full signed 64-bit range. The lowest value is written as a subtraction
  // because 9223372036854775808 does not fit a signed literal; that same number, passed as
  // unsigned, is one past the maximum and is refused.
  const std::vector<ArgumentCase> cases = {
      {{{"feedbackId", 7}, {"all", false}}, std::string(kReachedTheWork)},
      {{{"feedbackId", -5}, {"all", false}}, std::string(kReachedTheWork)},
      {{{"feedbackId", nullptr}, {"all", true}}, std::string(kReachedTheWork)},
      {{{"all", true}}, std::string(kReachedTheWork)},
      {{{"feedbackId", -9223372036854775807 - 1}, {"all", false}}, std::string(kReachedTheWork)},
      {{{"feedbackId", 5.5}, {"all", true}},
       prefix + "invalid type: floating point `5.5`, expected i64"},
      {{{"feedbackId", 9223372036854775808ull}, {"all", true}},
       prefix + "invalid value: integer `9223372036854775808`, expected i64"},
      {{{"feedbackId", "7"}, {"all", true}}, prefix + "invalid type: string \"7\", expected i64"},
      {{{"feedbackId", 7}}, "command mark_feedback_read missing required key all"},
      {{{"feedbackId", 7}, {"all", nullptr}},
       "invalid args `all` for command `mark_feedback_read`: invalid type: null, expected a "
       "boolean"},
  };
  for (const ArgumentCase& c : cases) {
    const auto reply = answer("mark_feedback_read", c.payload);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json_text, c.error) << c.payload.dump();
  }
}

// An unexpected key is ignored, so both payloads get as far as the sign-in check.
TEST_F(FeedbackCommands, TheListTakesNoArgumentsAndNeedsTheAccount) {
  for (const json& payload : {json::object(), json{{"extra", 1}}}) {
    const auto reply = answer("list_my_feedbacks", payload);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.json_text, kReachedTheWork);
  }
}

}  // namespace
}  // namespace lf
