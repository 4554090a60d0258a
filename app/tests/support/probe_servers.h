#pragma once

// Servers the power-probe tests talk to: child processes that report their address, a private
// message bus and a stand-in for the power-profile daemon.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../../lf-core/tests/support/temp_dir.h"

namespace lf::testing {

// A child process that reports its address on file descriptor 3, ended with SIGTERM.
class ChildServer {
 public:
  // Gives the first line the child writes on fd 3, or none when it cannot start or stays silent.
  std::optional<std::string> start(std::vector<std::string> argv) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> args;
    for (auto& arg : argv)
      args.push_back(arg.data());
    args.push_back(nullptr);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Ends with the test even when the test dies without running destructors.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (fds[1] == 3) ::fcntl(3, F_SETFD, 0);
      ::dup2(fds[1], 3);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::close(null_fd);
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return std::nullopt;
    }
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd poll_fd{fds[0], POLLIN, 0};
      if (::poll(&poll_fd, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const auto end = line.find('\n');
    if (end == std::string::npos) return std::nullopt;
    return line.substr(0, end);
  }

  ~ChildServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// A private message bus in a temporary folder.
class PrivateBus {
 public:
  PrivateBus() {
    address_ =
        server_.start({"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                       "--print-address=3", "--address=unix:path=" + (temp_ / "bus").string()});
  }
  const std::optional<std::string>& address() const { return address_; }

 private:
  testing::TempDir temp_{"lf-bus"};
  ChildServer server_;
  std::optional<std::string> address_;
};

inline constexpr const char* profiles_xml = R"(<node>
  <interface name="net.hadess.PowerProfiles">
    <property name="ActiveProfile" type="s" access="read"/>
  </interface>
  <interface name="org.freedesktop.UPower.PowerProfiles">
    <property name="ActiveProfile" type="s" access="read"/>
  </interface>
</node>)";

// Serves ActiveProfile on a bus from a thread of its own. A silent daemon owns the names and
// registers the object but never runs its loop, so calls to it get no answer.
class FakeProfileDaemon {
 public:
  enum class Answers { Yes, Never };

  FakeProfileDaemon(const std::string& address, std::vector<std::string> names, std::string profile,
                    Answers answers = Answers::Yes)
      : profile_(std::move(profile)) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    node_ = g_dbus_node_info_new_for_xml(profiles_xml, nullptr);
    static const GDBusInterfaceVTable vtable{
        nullptr, &FakeProfileDaemon::get_property, nullptr, {}};
    for (const auto& name : names) {
      const std::string path = name == "net.hadess.PowerProfiles"
                                   ? "/net/hadess/PowerProfiles"
                                   : "/org/freedesktop/UPower/PowerProfiles";
      g_dbus_connection_register_object(connection_, path.c_str(),
                                        g_dbus_node_info_lookup_interface(node_, name.c_str()),
                                        &vtable, this, nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", name.c_str(), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
          5000, nullptr, nullptr);
      if (reply) g_variant_unref(reply);
    }
    g_main_context_pop_thread_default(context_);
    if (answers == Answers::Yes) thread_ = std::thread([this] { g_main_loop_run(loop_); });
  }

  ~FakeProfileDaemon() {
    if (thread_.joinable()) {
      g_main_context_invoke(
          context_,
          [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          loop_);
      thread_.join();
    }
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  int reads() const { return reads_; }

 private:
  static GVariant* get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar*, GError**, gpointer self) {
    auto& daemon = *static_cast<FakeProfileDaemon*>(self);
    ++daemon.reads_;
    return g_variant_new_string(daemon.profile_.c_str());
  }

  std::string profile_;
  std::atomic<int> reads_{0};
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  std::thread thread_;
};
}  // namespace lf::testing
