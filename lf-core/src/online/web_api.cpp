/*
 * Requests are built here, sent through an HttpAgent and brought down to one shape, a status with
 * a JSON value or a text to show. A body is first written as compact JSON, so a value that cannot
 * be written ends the call before anything is sent. Both send functions pass the outcome to the
 * same reader and differ only in the text put before a failure. An HTTP error status is still a
 * successful result at this level; callers judge the status themselves.
 */
#include "online/web_api.h"

#include <utility>

#include "json/value_text.h"
#include "online/service_address.h"
#include "util/utf8.h"

namespace lf {

namespace {

constexpr std::string_view kApiTransportText = "无法连接授权服务器：";
constexpr std::string_view kAccountTransportText = "网络连接失败: ";
// Deeper replies are not taken apart; they read like any other text that is not JSON.
constexpr int kReplyDepthLimit = 128;
constexpr std::string_view kJson = "application/json";

// The parser reports the outermost container at depth 0, so 128 nested levels pass and the opening
// of the 129th, at depth 128, sets the flag. Once set it refuses every later event too, and the
// result is dropped as a whole, never returned as a partly filled tree. Malformed text gives a
// discarded value instead of an exception.
std::optional<nlohmann::json> parse_json_reply(const std::string& text) {
  bool too_deep = false;
  const nlohmann::json::parser_callback_t guard =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kReplyDepthLimit) too_deep = true;
        return !too_deep;
      };
  nlohmann::json value = nlohmann::json::parse(text, guard, /*allow_exceptions=*/false);
  if (too_deep || value.is_discarded()) return std::nullopt;
  return value;
}

WebResult read_outcome(Expected<WebResponse, std::string> outcome, std::string_view transport) {
  if (!outcome) return unexpected(std::string(transport) + outcome.error());
  return read_reply(*outcome);
}

Expected<std::string, std::string> compact_body(const nlohmann::json& body) {
  std::string text;
  if (!json::append_value_text(text, body, json::Layout::Compact)) {
    return unexpected(std::string("request body cannot be written as JSON"));
  }
  return text;
}

WebRequest api_request(RequestMethod method, std::string_view path,
                       const AccessTokenSource& access_token) {
  WebRequest request{.method = method, .url = api_base_url() + std::string(path)};
  return with_bearer(std::move(request), access_token);
}

}  // namespace

WebRequest with_bearer(WebRequest request, const AccessTokenSource& access_token) {
  // The address is checked before the source is called, so a request to another host neither
  // carries the token nor causes a refresh.
  if (!access_token || !is_service_address(request.url)) return request;
  if (auto token = access_token()) {
    request.headers.push_back({"Authorization", "Bearer " + *token});
  }
  return request;
}

WebReply read_reply(const WebResponse& response) {
  // A body that is not UTF-8 becomes the empty text, which fails to parse and ends as {"raw": ""}.
  // Kept as they are, such bytes would make a later dump() of the value throw.
  const std::string text = is_valid_utf8(response.body) ? response.body : std::string();
  auto value = parse_json_reply(text);
  return {.status = response.status,
          .value = value ? std::move(*value) : nlohmann::json{{"raw", text}}};
}

WebResult api_send(HttpAgent& agent, WebRequest request) {
  return read_outcome(agent.send(std::move(request)), kApiTransportText);
}

WebResult account_send(HttpAgent& agent, WebRequest request) {
  return read_outcome(agent.send(std::move(request)), kAccountTransportText);
}

WebResult api_post_json(std::string_view path, const nlohmann::json& body,
                        const AccessTokenSource& access_token) {
  auto text = compact_body(body);
  if (!text) return unexpected(std::string(kApiTransportText) + text.error());
  WebRequest request = api_request(RequestMethod::Post, path, access_token);
  request.headers.push_back({"Content-Type", std::string(kJson)});
  request.headers.push_back({"Accept", std::string(kJson)});
  request.body = std::move(*text);
  HttpAgent agent = web_api_agent();
  return api_send(agent, std::move(request));
}

WebResult api_get(std::string_view path, const AccessTokenSource& access_token) {
  WebRequest request = api_request(RequestMethod::Get, path, access_token);
  request.headers.push_back({"Accept", std::string(kJson)});
  HttpAgent agent = web_api_agent();
  return api_send(agent, std::move(request));
}

// The method is set here whatever the caller put in the request, while its address and headers are
// kept. No bearer token is added, so a caller that needs one attaches it first.
WebResult post_json(HttpAgent& agent, WebRequest request, const nlohmann::json& body) {
  auto text = compact_body(body);
  if (!text) return unexpected(std::string(kAccountTransportText) + text.error());
  request.method = RequestMethod::Post;
  request.headers.push_back({"Content-Type", std::string(kJson)});
  request.body = std::move(*text);
  return account_send(agent, std::move(request));
}

std::string api_error_message(const nlohmann::json& value, std::string_view default_text) {
  if (!value.is_object()) return std::string(default_text);
  auto found = value.find("error");
  // "message" is read only when "error" is absent. With {"error": 5, "message": "x"} the result is
  // the default text, not "x".
  if (found == value.end()) found = value.find("message");
  if (found != value.end() && found->is_string()) return found->get<std::string>();
  return std::string(default_text);
}

}  // namespace lf
