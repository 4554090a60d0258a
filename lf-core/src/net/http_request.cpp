/*
 * Sends one JSON request over a fresh TCP connection and judges the reply by its status line. The
 * address is checked first, then the connection is made, the request is written in one piece, and
 * the reply is read, trimmed and tested. A failure in checking, connecting or writing returns at
 * once, while a failed read only ends the reading.
 */
#include "net/http_request.h"

#include <algorithm>
#include <array>

#include "net/tcp_connection.h"
#include "util/utf8.h"

namespace lf {

namespace {

constexpr std::string_view kUnsafeAddressError = "灯效请求地址无效：主机或路径含有空格或控制字符";

// Whatever is not Put goes out as POST, so a new HttpMethod needs a branch here.
std::string_view method_name(HttpMethod method) {
  return method == HttpMethod::Put ? "PUT" : "POST";
}

// A blank, a control character or DEL would let the text end a header line or the request
// line early.
bool safe_in_request_line(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as if they were control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

std::string request_text(HttpMethod method, std::string_view host, std::uint16_t port,
                         std::string_view path, std::string_view body) {
  std::string request;
  request.append(method_name(method)).append(" ").append(path).append(" HTTP/1.1\r\nHost: ");
  request.append(host).append(":").append(std::to_string(port));
  request.append("\r\nContent-Type: application/json\r\nContent-Length: ");
  // Content-Length counts bytes, not characters. "Connection: close" asks the peer to close after
  // replying, which is what ends read_response.
  request.append(std::to_string(body.size())).append("\r\nConnection: close\r\n\r\n");
  request.append(body);
  return request;
}

// Reads until the peer closes, a wait times out, the deadline passes or the cap is reached.
std::string read_response(TcpConnection& connection, const HttpLimits& limits) {
  // Fixed once before the loop, so a peer sending a few bytes at a time cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + limits.response_deadline;
  std::string response;
  std::array<char, 4096> chunk{};
  while (response.size() < limits.max_response_bytes) {
    // With 65,000 bytes held and a cap of 65,536, room is 536, so the response stops exactly at
    // the cap.
    const std::size_t room = std::min(chunk.size(), limits.max_response_bytes - response.size());
    auto got = connection.read_some(std::span(chunk.data(), room), deadline);
    // An error and a close both end the loop, and the bytes already read are kept.
    if (!got || *got == 0) break;
    response.append(chunk.data(), *got);
  }
  return response;
}

// Drops a character that the size cap cut in two, so that the rest can still be judged.
void drop_cut_character(std::string& text) {
  // Walks back over continuation bytes to the lead byte. For an ending of E4 B8, B8 is skipped, E4
  // is found at back = 2, and both go. A cut character has at most three bytes left, and an ASCII
  // ending stays as it is.
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) != 0x80) {
      if (byte >= 0xC0) text.resize(text.size() - back);
      return;
    }
  }
}

bool is_success_status(std::string_view response) {
  return response.size() >= 10 &&
         (response.starts_with("HTTP/1.1 2") || response.starts_with("HTTP/1.0 2"));
}

std::string first_line(std::string_view response) {
  // Without a newline, find gives npos and substr takes the whole text.
  std::string_view line = response.substr(0, response.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

Expected<std::string, std::string> http_post_json(HttpMethod method, std::string_view host,
                                                  std::uint16_t port, std::string_view path,
                                                  std::string_view body, const HttpLimits& limits) {
  // Must come before request_text, which copies host and path in unchanged. The body needs no such
  // check, since it follows the blank line and its length is declared.
  if (!safe_in_request_line(host) || !safe_in_request_line(path)) {
    return unexpected(std::string(kUnsafeAddressError));
  }
  auto connection = connect_host(host, port, limits.step_timeout);
  if (!connection) return unexpected(std::move(connection).error());
  if (auto sent = connection->write_all(request_text(method, host, port, path, body)); !sent)
    return unexpected("发送 HTTP 灯效请求失败: " + sent.error());

  std::string response = read_response(*connection, limits);
  // Has to precede the UTF-8 check, or half a character at the cap would discard the whole reply.
  if (response.size() >= limits.max_response_bytes) drop_cut_character(response);
  // A reply that is not UTF-8 is handled like no reply and reported as "无响应".
  if (!is_valid_utf8(response)) response.clear();
  if (is_success_status(response)) return response;
  return unexpected("灯效服务返回异常: " +
                    (response.empty() ? std::string("无响应") : first_line(response)));
}

}  // namespace lf
