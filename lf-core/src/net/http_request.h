#pragma once

// One hand-written HTTP/1.1 request with a JSON body to a lighting service, read until the
// peer closes, bounded in size and time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf {

enum class HttpMethod { Post, Put };

struct HttpLimits {
  // Connect, write and each wait for the response.
  std::chrono::milliseconds step_timeout{600};
  // The whole response, however slowly it trickles in.
  std::chrono::milliseconds response_deadline{1500};
  // Bytes of the response kept; the rest is not read.
  std::size_t max_response_bytes = 64 * 1024;
};

// Sends the request and gives the response text (head and body) when its status is 2xx. A
// response cut short by a time-out, the deadline or the size cap is judged on what arrived.
// A host or path holding a blank or a control character is refused before anything is sent.
// Errors: those of connect_host, "发送 HTTP 灯效请求失败: {}", "灯效服务返回异常: {}" (the
// status line, or "无响应"), and "灯效请求地址无效：主机或路径含有空格或控制字符".
Expected<std::string, std::string> http_post_json(HttpMethod method, std::string_view host,
                                                  std::uint16_t port, std::string_view path,
                                                  std::string_view body,
                                                  const HttpLimits& limits = {});

}  // namespace lf
