/*
 * Drives the three blocking feedback calls (submit, list, mark read) against a local fake of the
 * online service and checks both what they return and what they send. A test signs in by saving an
 * account, scripts the fake's reply for a method and path, makes the call, then reads the recorded
 * requests. The account, its secret store and the fake belong to the fixture, so each test starts
 * signed out with nothing recorded. The replies differ in HTTP status and in the code inside the
 * JSON body, because success depends on both for submit and list.
 */
#include "services/feedback_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "account/memory_secret_store.h"
#include "fake_service.h"
#include "online/service_address.h"
#include "online/service_build.h"
#include "support/temp_dir.h"
#include "util/app_version.h"

namespace lf {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::RecordedRequest;

constexpr std::string_view kFeedbackPath = "/api/v1/inquiry/feedback";
// The three calls share this refusal text, and it is compared in full, so a change of wording in
// the service has to be made here too.
constexpr std::string_view kSignedOut = "请先登录 Oxta 通行证账号";

// Title and contact carry outer white space on purpose: the submit test expects them trimmed.
// Tests that need another rating or summary change the returned value.
FeedbackSubmitInput form(std::string content = "界面很好用") {
  return FeedbackSubmitInput{.category = "feature",
                             .rating = 4,
                             .title = "  标题  ",
                             .content = std::move(content),
                             .contact = "\tlin@example.com\n",
                             .includeDiagnostics = false,
                             .diagnosticsSummary = std::nullopt};
}

// The outer object is the script for the fake, with the HTTP status and the JSON body; the inner
// one is what the client sees. Success is the string "00000", and the number 0 is refused.
json accepted_reply(json data = {{"id", 7}}) {
  return {{"status", 200}, {"json", {{"code", "00000"}, {"message", "感谢反馈"}, {"data", data}}}};
}

// Members are built in declaration order, and account is constructed from temp and secrets, so it
// has to stay below both. The fake is optional because it is only started in builds that can be
// pointed at it.
class FeedbackService : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so fake() never dereferences
    // the empty optional.
    if (!kServiceTestBuild) GTEST_SKIP() << "needs a build configured with -DLF_TEST_SERVICE=ON";
    fake_.emplace();
    fake_->use_as_service();
  }

  // The token expires an hour from now, so no refresh request is added. Tests that count requests
  // exactly rely on that.
  void sign_in() {
    ASSERT_TRUE(account.save(StoredAccount{.sub = "u-1",
                                           .name = "林",
                                           .email = "lin@example.com",
                                           .role = "USER",
                                           .accessToken = "access-1",
                                           .refreshToken = "refresh-1",
                                           .expiresAt = unix_now_secs() + 3600}));
  }

  std::string path(std::string_view rest) const { return std::string(kFeedbackPath) + rest.data(); }

  FakeService& fake() { return *fake_; }
  std::vector<RecordedRequest> sent() { return fake_->requests(); }

  // The body of the one request sent, parsed.
  json sent_body() {
    // ASSERT macros return without a value and cannot be used in a function that returns json. The
    // count is therefore only an EXPECT, and a missing request or body gives JSON null.
    const auto requests = sent();
    EXPECT_EQ(requests.size(), 1u);
    if (requests.empty() || !requests.back().body) return nullptr;
    return json::parse(*requests.back().body);
  }

  testing::TempDir temp{"lf-feedback"};
  MemorySecretStore secrets;
  OnlineAccount account{temp / "oxta_account.json", secrets};
  std::optional<FakeService> fake_;
};

TEST_F(FeedbackService, SubmitSendsTheTrimmedFormWithTheProductAndTheToken) {
  sign_in();
  fake().script("POST", path("/submit"), accepted_reply());
  const auto reply = submit_app_feedback_blocking(account, form("  界面很好用  "));
  // The streamed text is evaluated only when the assertion fails, so error() is not called on a
  // successful reply.
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, (json{{"code", "00000"}, {"message", "感谢反馈"}, {"data", {{"id", 7}}}}));

  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, path("/submit"));
  EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("User-Agent"), "Lumiframe/" + std::string(kAppVersion));
  // Parsing an empty text would throw, so an absent body is read as JSON null.
  const json body = json::parse(request.body.value_or("null"));
  const json expected = {
      {"app_key", "lumiframe"},
      {"app_name", "澜屏幻景 Lumiframe"},
      {"category", "feature"},
      {"rating", 4},
      {"title", "标题"},
      {"content", "界面很好用"},
      {"contact", "lin@example.com"},
      {"app_version", kAppVersion},
      {"os", kBuildOs},
      {"arch", kBuildArch},
      {"channel", "desktop"},
      {"diagnostics", ""},
  };
  // Comparing member by member names the one that differs. A missing key reads as null, which
  // equals none of the expected values, and the size check below catches extra members.
  for (const auto& [key, value] : expected.items())
    EXPECT_EQ(body.value(key, json()), value) << key;
  EXPECT_EQ(body.size(), expected.size());
}

TEST_F(FeedbackService, TheRatingIsClampedAndTheDiagnosticsFollowTheForm) {
  // The summary expected when diagnostics are requested but the form brings none.
  const json own_summary = {
      {"app", "Lumiframe"}, {"version", kAppVersion}, {"os", kBuildOs}, {"arch", kBuildArch}};
  // Ratings are held to 1 to 5: 0 becomes 1, 9 and 255 become 5, and 3 stays. With include off,
  // the supplied summary is dropped and an empty string is sent. With it on, the summary goes out
  // unchanged whatever its JSON type, here an object, an array and a string.
  const struct {
    std::uint8_t rating;
    bool include;
    std::optional<json> summary;
    int sent_rating;
    json diagnostics;
  } cases[] = {
      {0, false, json{{"monitors", 2}}, 1, ""},
      {9, true, std::nullopt, 5, own_summary},
      {3, true, json{{"monitors", 2}, {"codecs", {"h264"}}}, 3,
       json{{"monitors", 2}, {"codecs", {"h264"}}}},
      {255, true, json::array({1, "two"}), 5, json::array({1, "two"})},
      {1, true, json("plain"), 1, "plain"},
  };
  sign_in();
  for (const auto& c : cases) {
    // Drops the request of the previous case; sent_body() expects exactly one.
    fake().clear();
    fake().script("POST", path("/submit"), accepted_reply());
    FeedbackSubmitInput input = form();
    input.rating = c.rating;
    input.includeDiagnostics = c.include;
    input.diagnosticsSummary = c.summary;
    ASSERT_TRUE(submit_app_feedback_blocking(account, input)) << int{c.rating};
    const json body = sent_body();
    EXPECT_EQ(body.value("rating", json()), c.sent_rating) << int{c.rating};
    EXPECT_EQ(body.value("diagnostics", json()), c.diagnostics) << int{c.rating};
  }
}

TEST_F(FeedbackService, ContentNeedsFourCharactersAfterTrimming) {
  // The limit counts characters after trimming, not bytes. "好的" is 6 bytes in UTF-8 but 2
  // characters, so it is refused, while four "é" pass. "  abc  " has 7 characters, of which 3 are
  // left. The ideographic space U+3000 is trimmed like an ordinary one.
  const struct {
    std::string content;
    bool sent;
  } cases[] = {
      {"  abc  ", false}, {"\u3000好的\u3000 ", false},       {"", false}, {"意见反馈", true},
      {" abcd ", true},   {"\u00e9\u00e9\u00e9\u00e9", true},
  };
  sign_in();
  for (const auto& c : cases) {
    fake().clear();
    fake().script("POST", path("/submit"), accepted_reply());
    const auto reply = submit_app_feedback_blocking(account, form(c.content));
    EXPECT_EQ(bool(reply), c.sent) << c.content;
    if (!c.sent) {
      EXPECT_EQ(reply.error(), "反馈内容请至少填写 4 个字") << c.content;
    }
    // The rule is applied before sending, so refused content must not reach the service.
    EXPECT_EQ(sent().size(), c.sent ? 1u : 0u) << c.content;
  }
}

TEST_F(FeedbackService, ASignedOutUserIsRefusedBeforeAnyRequest) {
  // One character would break the four-character rule as well, so the error text tells which check
  // ran first.
  const auto submitted = submit_app_feedback_blocking(account, form("短"));
  ASSERT_FALSE(submitted);
  EXPECT_EQ(submitted.error(), kSignedOut) << "the account comes before the content rule";
  const auto listed = list_my_feedbacks_blocking(account);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), kSignedOut);
  const auto marked = mark_feedback_read_blocking(account, 1, false);
  ASSERT_FALSE(marked);
  EXPECT_EQ(marked.error(), kSignedOut);
  EXPECT_TRUE(sent().empty());
}

TEST_F(FeedbackService, ARefusedSubmissionGivesTheServiceMessageOrOurs) {
  constexpr std::string_view kDefault = "提交反馈失败，请检查登录状态后重试";
  // The service's message is used when it is a string, even an empty one, as the 500 case shows. A
  // missing message, the number 5 or a body that is not JSON gives the default text. HTTP 401 is a
  // refusal even with code "00000", and the number 0 is one even with HTTP 200.
  const struct {
    json reply;
    std::string error;
  } cases[] = {
      {{{"status", 200}, {"json", {{"code", 0}, {"message", "数字代码"}}}}, "数字代码"},
      {{{"status", 200}, {"json", {{"code", 0}}}}, std::string(kDefault)},
      {{{"status", 200}, {"json", {{"code", "A0301"}, {"message", "内容违规"}}}}, "内容违规"},
      {{{"status", 401}, {"json", {{"code", "00000"}}}}, std::string(kDefault)},
      {{{"status", 500}, {"json", {{"message", ""}}}}, ""},
      {{{"status", 200}, {"json", {{"code", "A0001"}, {"message", 5}}}}, std::string(kDefault)},
      {{{"status", 200}, {"body", "ok"}}, std::string(kDefault)},
  };
  sign_in();
  for (const auto& c : cases) {
    // Only the error text is compared, so requests of earlier cases may stay recorded.
    fake().script("POST", path("/submit"), c.reply);
    const auto reply = submit_app_feedback_blocking(account, form());
    ASSERT_FALSE(reply) << c.reply.dump();
    EXPECT_EQ(reply.error(), c.error) << c.reply.dump();
  }
}

TEST_F(FeedbackService, TheListIsTheReplyDataOrAnEmptyOne) {
  const json data = {{"items", {{{"id", 1}, {"reply", "已修复"}}}}, {"unread_count", 1}};
  // A reply without data becomes an empty list with an unread count of 0, but data that is present
  // is handed on as it is, including null and a bare array. Callers therefore cannot count on an
  // object. A numeric code of 0 is refused even though the data is there.
  const struct {
    json reply;
    std::optional<json> value;  // none: refused with `error`
    std::string error;
  } cases[] = {
      {{{"json", {{"code", "00000"}, {"data", data}}}}, data, ""},
      {{{"json", {{"code", "00000"}}}}, json{{"items", json::array()}, {"unread_count", 0}}, ""},
      {{{"json", {{"code", "00000"}, {"data", nullptr}}}}, json(nullptr), ""},
      {{{"json", {{"code", "00000"}, {"data", json::array()}}}}, json::array(), ""},
      {{{"status", 401}, {"json", {{"code", "A0230"}, {"message", "未登录"}}}},
       std::nullopt,
       "未登录"},
      {{{"status", 200}, {"json", {{"code", 0}, {"data", data}}}},
       std::nullopt,
       "查询反馈列表失败"},
      {{{"status", 502}, {"body", "<html>"}}, std::nullopt, "查询反馈列表失败"},
  };
  sign_in();
  for (const auto& c : cases) {
    fake().script("GET", path("/mine"), c.reply);
    const auto listed = list_my_feedbacks_blocking(account);
    if (c.value) {
      ASSERT_TRUE(listed) << listed.error();
      EXPECT_EQ(*listed, *c.value) << c.reply.dump();
    } else {
      ASSERT_FALSE(listed) << c.reply.dump();
      EXPECT_EQ(listed.error(), c.error);
    }
  }
  // The cases differ only in their replies, so checking the last request is enough. Its target
  // includes the query, while the script above was registered by path alone.
  const RecordedRequest request = sent().back();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, path("/mine?app_key=lumiframe"));
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
  EXPECT_EQ(request.body, "");
}

TEST_F(FeedbackService, AnExpiredTokenIsRefreshedFirstAndTheNewOneIsSent) {
  // The expiry lies five seconds in the past, so the call has to refresh before it can ask for the
  // list.
  StoredAccount expired{.sub = "u-1",
                        .accessToken = "access-old",
                        .refreshToken = "refresh-1",
                        .expiresAt = unix_now_secs() - 5};
  ASSERT_TRUE(account.save(expired));
  fake().script("POST", "/auth/token",
                {{"json", {{"access_token", "access-2"}, {"refresh_token", "refresh-2"}}}});
  fake().script("GET", path("/mine"), {{"json", {{"code", "00000"}}}});
  ASSERT_TRUE(list_my_feedbacks_blocking(account));
  const auto requests = sent();
  // The refresh comes first, and the list request must carry the token it returned rather than the
  // one loaded at the start.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/auth/token");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer access-2");
  // The service may replace the refresh token as well, so the new one must be stored for the next
  // refresh.
  EXPECT_EQ(account.load().value_or(StoredAccount{}).refreshToken, "refresh-2");
}

// A refused refresh ends the session: the stored account is removed, the caller gets a text of its
// own, different from kSignedOut, and the form is not sent.
TEST_F(FeedbackService, ARefusedRefreshSignsOutAndSendsNoFeedbackRequest) {
  ASSERT_TRUE(account.save(StoredAccount{
      .sub = "u-1", .accessToken = "a", .refreshToken = "r", .expiresAt = unix_now_secs() - 5}));
  fake().script("POST", "/auth/token", {{"status", 401}, {"json", {{"error", "invalid_grant"}}}});
  const auto submitted = submit_app_feedback_blocking(account, form());
  ASSERT_FALSE(submitted);
  EXPECT_EQ(submitted.error(), "登录会话已失效，请重新登录 Oxta 账号");
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/auth/token");
  EXPECT_FALSE(account.load());
}

TEST_F(FeedbackService, MarkReadSendsTheIdOrNullAndTakesAnyReply) {
  // A missing id is sent as an explicit null, not left out. The statuses 500 and 404 and the code
  // "E" still count as success, because any answer from the service is accepted. The largest
  // 64-bit id must arrive digit for digit; passed through a double it would become
  // 9223372036854775808.
  const struct {
    std::optional<std::int64_t> id;
    bool all;
    int status;
    json body;
  } cases[] = {
      {42, false, 200, {{"id", 42}, {"all", false}}},
      {std::nullopt, true, 200, {{"id", nullptr}, {"all", true}}},
      {-5, false, 500, {{"id", -5}, {"all", false}}},
      {9223372036854775807, true, 404, {{"id", 9223372036854775807}, {"all", true}}},
  };
  sign_in();
  for (const auto& c : cases) {
    fake().clear();
    fake().script("POST", path("/mark-read"), {{"status", c.status}, {"json", {{"code", "E"}}}});
    const auto marked = mark_feedback_read_blocking(account, c.id, c.all);
    EXPECT_TRUE(marked) << marked.error();
    EXPECT_EQ(sent_body(), c.body);
    const RecordedRequest request = sent().back();
    EXPECT_EQ(request.target, path("/mark-read"));
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
  }
}

TEST_F(FeedbackService, AnUnreachableServiceIsANetworkFailure) {
  sign_in();
  // The fake is destroyed when the lambda returns, which leaves a port number that just had a
  // listener and now has none, so connecting to it fails at once.
  const std::uint16_t closed_port = [] {
    FakeService gone;
    return gone.port();
  }();
  ::setenv(kTestServicePortVariable.data(), std::to_string(closed_port).c_str(), 1);
  const auto submitted = submit_app_feedback_blocking(account, form());
  const auto listed = list_my_feedbacks_blocking(account);
  const auto marked = mark_feedback_read_blocking(account, std::nullopt, true);
  // Points the service address back at the live fake, so the three calls have to be made before
  // it.
  fake().use_as_service();
  // Only the prefix is fixed; the rest of the text describes the network error and may vary.
  for (const std::string& error : {submitted.error(), listed.error(), marked.error()}) {
    EXPECT_TRUE(error.starts_with("网络连接失败: ")) << error;
    EXPECT_EQ(error.find("access-1"), std::string::npos) << "no token in the text";
  }
}

}  // namespace
}  // namespace lf
