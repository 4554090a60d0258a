#pragma once

// Requests to the maker's web service and the reading of their replies: the JSON POST and GET
// of the web API, the JSON POST of the account and feedback services, and the rule that turns
// an unsuccessful reply into the text an operation reports. Every call blocks; any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/http_agent.h"
#include "util/expected.h"

namespace lf {

// A request that reached the service: every status counts, error statuses included.
struct WebReply {
  std::uint16_t status = 0;
  // The body parsed as JSON; a body that is not JSON gives {"raw": the text}, a body that
  // is not UTF-8 the empty text.
  nlohmann::json value;

  bool operator==(const WebReply&) const = default;
};

using WebResult = Expected<WebReply, std::string>;

// Gives the signed-in user's usable access token, or why there is none. It may refresh the
// stored tokens. An empty source stands for nobody signed in.
using AccessTokenSource = std::function<Expected<std::string, std::string>()>;

// Adds "Authorization: Bearer {token}" when the request goes to the maker's service and the
// source gives a token; otherwise the request goes out as it is. Never fails.
WebRequest with_bearer(WebRequest request, const AccessTokenSource& access_token);

// POSTs the body written compactly to the web API base followed by the path, with the
// bearer token, on a web-API agent.
WebResult api_post_json(std::string_view path, const nlohmann::json& body,
                        const AccessTokenSource& access_token);
// GETs the web API base followed by the path, with the bearer token, on a web-API agent.
WebResult api_get(std::string_view path, const AccessTokenSource& access_token);

// POSTs the body written compactly for the account and feedback services; the request
// already carries its address and any extra headers.
WebResult post_json(HttpAgent& agent, WebRequest request, const nlohmann::json& body);

// The two readers: a transport failure becomes "无法连接授权服务器：{}" (web API) or
// "网络连接失败: {}" (account and feedback services), filled with the client's description.
WebResult api_send(HttpAgent& agent, WebRequest request);
WebResult account_send(HttpAgent& agent, WebRequest request);

// The status and the body of a reply read as JSON.
WebReply read_reply(const WebResponse& response);

// The reply's "error", or its "message" when it has no "error", when that is a string;
// otherwise the default.
std::string api_error_message(const nlohmann::json& value, std::string_view default_text);

}  // namespace lf
