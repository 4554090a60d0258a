/*
 * Sends, lists and marks feedback for a signed-in user. Each operation first obtains a usable
 * account, then builds a request with its token, sends it on an agent of its own and turns the
 * reply into a value or a text to show. Submitting and listing demand the service's success code
 * in the body, while marking as read is content with a reply of any kind.
 */
#include "services/feedback_service.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "json/reply_members.h"
#include "online/http_agent.h"
#include "online/service_address.h"
#include "online/web_api.h"
#include "util/app_version.h"
#include "util/unicode_text.h"

namespace lf {

namespace {

// The feedback service answers redirects of at most two steps.
constexpr std::uint32_t kFeedbackRedirectLimit = 3;
// Counted in characters after trimming, not in bytes, so four Chinese characters are enough
// although they take twelve bytes.
constexpr std::size_t kShortestContent = 4;
constexpr std::string_view kAppKey = "lumiframe";
constexpr std::string_view kAppName = "澜屏幻景 Lumiframe";
constexpr std::string_view kSuccessCode = "00000";

std::string trimmed(std::string_view text) {
  return std::string(trim_unicode_white_space(text));
}

// Unicode characters of well-formed UTF-8: the bytes that start one.
std::size_t character_count(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx and are skipped. "澜屏" is six bytes, four of them
  // continuations, and counts as 2.
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The user's choice comes first: without it the field is an empty string even when the form holds
// a summary. With it, a given summary is used as it is, even an empty one, and the small object is
// built only when there is none.
nlohmann::json diagnostics_of(const FeedbackSubmitInput& input) {
  if (!input.includeDiagnostics) return "";
  if (input.diagnosticsSummary) return *input.diagnosticsSummary;
  return {{"app", "Lumiframe"}, {"version", kAppVersion}, {"os", kBuildOs}, {"arch", kBuildArch}};
}

// The rating is forced into range rather than refused, so 0 is sent as 1 and 9 as 5. The three
// texts are trimmed here again, because the length check in submit_app_feedback_blocking works on
// a view and leaves the input unchanged.
nlohmann::json submit_body(const FeedbackSubmitInput& input) {
  return {
      {"app_key", kAppKey},
      {"app_name", kAppName},
      {"category", input.category},
      {"rating", std::clamp<int>(input.rating, 1, 5)},
      {"title", trimmed(input.title)},
      {"content", trimmed(input.content)},
      {"contact", trimmed(input.contact)},
      {"app_version", kAppVersion},
      {"os", kBuildOs},
      {"arch", kBuildArch},
      {"channel", "desktop"},
      {"diagnostics", diagnostics_of(input)},
  };
}

// A request to the feedback base carrying the account's bearer token.
WebRequest feedback_request(RequestMethod method, std::string_view path,
                            const StoredAccount& account) {
  WebRequest request{.method = method, .url = feedback_base_url() + std::string(path)};
  // The lambda holds the account by reference, which is enough because with_bearer calls it before
  // returning and does not keep it. The token was already made usable by the caller, so this
  // source never fails.
  return with_bearer(std::move(request), [&account]() -> Expected<std::string, std::string> {
    return account.accessToken;
  });
}

// The success code is compared as a string, so a reply with the number 0 is not accepted. The
// object check also lets callers look up members of an accepted value directly.
bool accepted(const WebReply& reply) {
  if (reply.status != 200 || !reply.value.is_object()) return false;
  const auto code = reply.value.find("code");
  return code != reply.value.end() && code->is_string() &&
         code->get_ref<const std::string&>() == kSuccessCode;
}

}  // namespace

Expected<nlohmann::json, std::string> submit_app_feedback_blocking(OnlineAccount& account,
                                                                   FeedbackSubmitInput input) {
  auto signed_in = account.valid_access_token();
  if (!signed_in) return unexpected(std::move(signed_in).error());
  // The sign-in check comes before this one, so a signed-out user with too short a text is told to
  // sign in first.
  if (character_count(trim_unicode_white_space(input.content)) < kShortestContent) {
    return unexpected(std::string("反馈内容请至少填写 4 个字"));
  }
  HttpAgent agent = account_agent(kFeedbackRedirectLimit);
  auto reply = post_json(agent, feedback_request(RequestMethod::Post, "/submit", *signed_in),
                         submit_body(input));
  if (!reply) return unexpected(std::move(reply).error());
  if (accepted(*reply)) return std::move(reply->value);
  return unexpected(json::message_or(reply->value, "提交反馈失败，请检查登录状态后重试"));
}

Expected<nlohmann::json, std::string> list_my_feedbacks_blocking(OnlineAccount& account) {
  auto signed_in = account.valid_access_token();
  if (!signed_in) return unexpected(std::move(signed_in).error());
  WebRequest request =
      feedback_request(RequestMethod::Get, "/mine?app_key=" + std::string(kAppKey), *signed_in);
  request.headers.push_back({"Accept", "application/json"});
  HttpAgent agent = account_agent(kFeedbackRedirectLimit);
  auto reply = account_send(agent, std::move(request));
  if (!reply) return unexpected(std::move(reply).error());
  if (!accepted(*reply)) return unexpected(json::message_or(reply->value, "查询反馈列表失败"));
  // Only a missing member gets the empty list. A "data" that is null is returned as null, so
  // callers have to expect both forms.
  auto data = reply->value.find("data");
  if (data == reply->value.end()) {
    return nlohmann::json{{"items", nlohmann::json::array()}, {"unread_count", 0}};
  }
  return std::move(*data);
}

Expected<void, std::string> mark_feedback_read_blocking(OnlineAccount& account,
                                                        std::optional<std::int64_t> feedback_id,
                                                        bool all) {
  auto signed_in = account.valid_access_token();
  if (!signed_in) return unexpected(std::move(signed_in).error());
  // Both members are always present: without an id, "id" is sent as null instead of being left
  // out.
  const nlohmann::json body = {
      {"id", feedback_id ? nlohmann::json(*feedback_id) : nlohmann::json(nullptr)}, {"all", all}};
  HttpAgent agent = account_agent(kFeedbackRedirectLimit);
  auto reply =
      post_json(agent, feedback_request(RequestMethod::Post, "/mark-read", *signed_in), body);
  // Neither the status nor the body is looked at after this, so an error status also ends as
  // success.
  if (!reply) return unexpected(std::move(reply).error());
  return {};
}

}  // namespace lf
