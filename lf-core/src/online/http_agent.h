#pragma once

// The HTTPS client of the online services, on libcurl: an agent carries the connection
// settings (time-outs, redirect limit, size bound) and keeps its connections only as long as
// it lives. TLS is always verified; only https addresses are fetched (and plain http to
// loopback hosts in a test build); an "Authorization" header goes only to the maker's service.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace lf {

struct HttpHeader {
  std::string name;
  std::string value;  // bytes as received; not necessarily text

  bool operator==(const HttpHeader&) const = default;
};

// The values of the headers of this name (compared without regard to case), in order.
std::vector<std::string_view> header_values(const std::vector<HttpHeader>& headers,
                                            std::string_view name);

enum class RequestMethod { Get, Post };

struct WebRequest {
  RequestMethod method = RequestMethod::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;  // sent by Post only
};

struct WebResponse {
  std::uint16_t status = 0;
  std::vector<HttpHeader> headers;  // of the last reply, in the order received
  std::string body;                 // empty when a BodySink took it
  std::string url;                  // the address that gave the last reply
};

struct AgentSettings {
  std::chrono::milliseconds connect_timeout{0};  // name resolution, TCP and TLS handshake
  std::chrono::milliseconds read_timeout{0};     // longest wait for more of the reply
  std::chrono::milliseconds write_timeout{0};    // longest wait for the request to move on
  // 0: a redirect reply is the reply. n > 0: up to n - 1 redirects are followed and the
  // n-th redirect reply of a chain is a failure.
  std::uint32_t redirect_limit = 0;
  // Largest reply body kept in memory; a larger one is a failure.
  std::size_t reply_limit = std::size_t{16} << 20;
  // A stop request ends the exchange at the next progress check (about once a second while
  // waiting) with a failure; the program quitting stops its downloads this way.
  std::stop_token stop;

  bool operator==(const AgentSettings&) const = default;
};

// "Lumiframe/{version}", sent by every agent.
std::string user_agent();

AgentSettings web_api_agent_settings();
AgentSettings account_agent_settings(std::uint32_t redirect_limit);

// Takes the body of the last reply in pieces instead of collecting it (downloads). on_head
// sees the status and headers first; either returning false stops the transfer with a failure.
struct BodySink {
  std::function<bool(std::uint16_t status, const std::vector<HttpHeader>& headers)> on_head;
  std::function<bool(std::string_view chunk)> on_chunk;
};

class HttpAgent {
 public:
  explicit HttpAgent(AgentSettings settings);
  ~HttpAgent();
  HttpAgent(HttpAgent&&) noexcept;
  HttpAgent& operator=(HttpAgent&&) noexcept;

  const AgentSettings& settings() const { return settings_; }

  // Sends the request and follows redirects as the settings allow. Every status is a reply;
  // the error is the client's description of why no reply came (refused address, name
  // resolution, connection, TLS, time-out, too many redirects, a broken stream). Blocks; one
  // call at a time per agent, from any thread.
  Expected<WebResponse, std::string> send(WebRequest request, const BodySink* sink = nullptr);

 private:
  struct Connection;
  AgentSettings settings_;
  std::unique_ptr<Connection> connection_;
};

HttpAgent web_api_agent();
HttpAgent account_agent(std::uint32_t redirect_limit);

}  // namespace lf
