#pragma once

// Starts the loopback fake of the maker's service (fake_service.py beside this file) for one
// test and talks to it over its standard input and output: scripting replies per method and
// path, and reading back every request it received. Link the lf-fake-service CMake target.
//
//   lf::testing::FakeService fake;
//   fake.script("POST", "/auth/token", {{"status", 200}, {"json", {{"access_token", "t"}}}});
//   fake.use_as_service();  // test builds: the service host's port is the fake's
//   ... run the client ...
//   auto sent = fake.requests();  // method, path, headers, body of each

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace lf::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::string scheme;  // "https", or "http" for the plain listener
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;  // none when the reply was sent without reading it

  // The first header of this name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        return value;
      }
    }
    return std::nullopt;
  }
};

class FakeService {
 public:
  // The default folder holds the CA that a test build trusts; another folder makes a CA that
  // nothing trusts.
  explicit FakeService(std::string pki_dir = LF_TEST_PKI_DIR) {
    ::signal(SIGPIPE, SIG_IGN);
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
      throw std::runtime_error("fake service: no pipes");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::string script = LF_FAKE_SERVICE_SCRIPT;
    std::string pki_flag = "--pki";
    std::string program = "python3";
    char* argv[] = {program.data(), script.data(), pki_flag.data(), pki_dir.data(), nullptr};
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("fake service: python3 did not start");
    }
    const nlohmann::json ports = nlohmann::json::parse(read_line(std::chrono::seconds(30)));
    port_ = ports.at("port").get<std::uint16_t>();
    plain_port_ = ports.at("plain_port").get<std::uint16_t>();
  }

  ~FakeService() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    if (pid_ <= 0) return;
    int status = 0;
    for (int waited = 0; waited < 100; ++waited) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }

  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  std::uint16_t port() const { return port_; }
  std::uint16_t plain_port() const { return plain_port_; }
  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string plain_origin() const { return "http://127.0.0.1:" + std::to_string(plain_port_); }

  // Points the service host of a test build at this fake (process environment).
  void use_as_service() const {
    ::setenv("LUMIFRAME_TEST_SERVICE_PORT", std::to_string(port_).c_str(), 1);
  }

  // Replies (one object or an array, answered in turn, the last repeating) to method and path.
  void script(std::string_view method, std::string_view path, nlohmann::json replies) {
    command({{"cmd", "script"}, {"method", method}, {"path", path}, {"replies", replies}});
  }

  std::vector<RecordedRequest> requests() {
    std::vector<RecordedRequest> all;
    const nlohmann::json answer = command({{"cmd", "requests"}});
    for (const auto& entry : answer.at("requests")) {
      RecordedRequest request{.method = entry.at("method"),
                              .target = entry.at("target"),
                              .path = entry.at("path"),
                              .scheme = entry.at("scheme")};
      for (const auto& header : entry.at("headers")) {
        request.headers.emplace_back(header.at(0), header.at(1));
      }
      if (entry.at("body").is_string()) request.body = entry.at("body").get<std::string>();
      all.push_back(std::move(request));
    }
    return all;
  }

  void clear() { command({{"cmd", "clear"}}); }

 private:
  nlohmann::json command(const nlohmann::json& message) {
    const std::string line = message.dump() + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t n = ::write(input_, line.data() + written, line.size() - written);
      if (n <= 0) throw std::runtime_error("fake service: gone");
      written += static_cast<std::size_t>(n);
    }
    nlohmann::json answer = nlohmann::json::parse(read_line(std::chrono::seconds(10)));
    if (answer.contains("error")) throw std::runtime_error("fake service: " + answer.dump());
    return answer;
  }

  std::string read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{.fd = output_, .events = POLLIN, .revents = 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        throw std::runtime_error("fake service: no answer");
      }
      char buffer[65536];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("fake service: ended");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
  std::uint16_t port_ = 0;
  std::uint16_t plain_port_ = 0;
};

}  // namespace lf::testing
