#pragma once

// A small HTTP/1.1 server that offers one file to phones on the local network: "/share/"
// plus the token answers a download page, "/file/" plus the token the file itself, anything
// else an empty 404. An accept thread polls the listener; every connection gets a thread of
// its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "util/expected.h"

namespace lf {

// What one server offers; fixed for its life.
struct LanShare {
  std::filesystem::path file;
  std::string token;
  std::string title;
  std::string file_name;        // shown on the page and the base of the download name
  std::uint64_t file_size = 0;  // shown on the page; the download reads the size again
};

struct LanPushOptions {
  std::string bind_address = "0.0.0.0";         // dotted IPv4
  std::optional<std::string> reported_address;  // none: the discovered LAN address
  std::chrono::milliseconds life{std::chrono::seconds(900)};
  std::chrono::milliseconds poll_interval{80};
  std::chrono::milliseconds request_deadline{std::chrono::seconds(5)};  // whole request line
  std::chrono::milliseconds write_timeout{std::chrono::seconds(30)};    // per write
  std::size_t max_connections = 32;  // more wait in the listen queue
  std::size_t max_request_line = 8192;
};

class LanPushServer {
 public:
  // Listens on a port the system chooses and starts the accept thread. Failures are the
  // user's texts: "启动局域网推送端口失败: {}", "配置局域网监听失败: {}", "读取局域网端口失败: {}".
  static Expected<std::unique_ptr<LanPushServer>, std::string> start(LanShare share,
                                                                     const LanPushOptions& options);

  // Stops accepting: when this returns the listener is closed. Connections already accepted
  // go on to their end. Any thread but the server's own; idempotent.
  void stop();

  // Cuts the connections still running and waits for their threads; then the server is gone
  // for good.
  ~LanPushServer();

  LanPushServer(const LanPushServer&) = delete;
  LanPushServer& operator=(const LanPushServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The accept loop has ended (stopped, expired or failed) and no connection is left.
  bool finished() const;

  // What the server threads share; only start() makes one.
  struct Shared;
  LanPushServer(std::shared_ptr<Shared> shared, std::uint16_t port);

 private:
  std::shared_ptr<Shared> shared_;
  std::uint16_t port_;
  std::thread accept_thread_;
};

}  // namespace lf
