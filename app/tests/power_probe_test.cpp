#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../lf-core/tests/support/temp_dir.h"
#include "platform/headless/headless_power_probe.h"
#include "platform/linux/linux_power_probe.h"
#include "platform/linux/power_profile_reader.h"
#include "platform/linux/power_supplies.h"
#include "platform/linux/x11_fullscreen_probe.h"

// Last: Xlib's macros (None, Status, …) clash with ordinary names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace lf::platform {
namespace {

namespace fs = std::filesystem;
using linux_desktop::LinuxPowerProbe;
using linux_desktop::PowerProfileReader;
using linux_desktop::PowerSupplies;
using linux_desktop::read_power_supplies;
using linux_desktop::X11FullscreenProbe;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---- Kernel power-supply folders ----

// An attribute given this value is made a folder, which reading cannot open as a file.
constexpr const char* unreadable = "<folder>";

struct Supply {
  std::string name;
  std::map<std::string, std::string> attributes;
};

void write_supplies(const fs::path& root, const std::vector<Supply>& supplies) {
  fs::create_directories(root);
  for (const auto& supply : supplies) {
    for (const auto& [name, value] : supply.attributes) {
      const fs::path path = root / supply.name / name;
      if (value == unreadable) {
        fs::create_directories(path);
      } else {
        testing::write_file(path, value + "\n");
      }
    }
  }
}

Supply mains(const char* online, const char* type = "Mains") {
  return {"AC", {{"type", type}, {"online", online}}};
}

Supply battery(const char* name, const char* status, const char* capacity) {
  return {name, {{"type", "Battery"}, {"status", status}, {"capacity", capacity}}};
}

struct SupplyCase {
  const char* label;
  std::vector<Supply> supplies;
  PowerSupplies expected;
};

TEST(PowerSupplies, ReadsTheMachinesOwnSupplies) {
  const std::vector<SupplyCase> cases = {
      {"no supply", {}, {false, std::nullopt}},
      {"mains only", {mains("1")}, {false, std::nullopt}},
      {"discharging, mains offline",
       {mains("0"), battery("BAT0", "Discharging", "85")},
       {true, 85}},
      {"discharging, no mains supply", {battery("BAT0", "Discharging", "40")}, {true, 40}},
      {"charging", {mains("1"), battery("BAT0", "Charging", "60")}, {false, 60}},
      {"full", {mains("1"), battery("BAT0", "Full", "100")}, {false, 100}},
      {"not charging at a threshold",
       {mains("1"), battery("BAT0", "Not charging", "80")},
       {false, 80}},
      {"discharging under load on mains",
       {mains("1"), battery("BAT0", "Discharging", "70")},
       {false, 70}},
      {"USB-C charger online",
       {mains("1", "USB"), battery("BAT0", "Discharging", "70")},
       {false, 70}},
      {"UPS is not mains", {mains("1", "UPS"), battery("BAT0", "Discharging", "70")}, {true, 70}},
      {"several batteries: rounded mean",
       {mains("0"), battery("BAT0", "Discharging", "80"), battery("BAT1", "Unknown", "41")},
       {true, 61}},
      {"any system battery discharging counts",
       {battery("BAT0", "Full", "100"), battery("BAT1", "Discharging", "50")},
       {true, 75}},
      {"capacity above 100 is capped", {battery("BAT0", "Full", "250")}, {false, 100}},
      {"junk capacities are passed over",
       {battery("BAT0", "Discharging", "abc"), battery("BAT1", "Discharging", "-5"),
        battery("BAT2", "Discharging", "85%"), battery("BAT3", "Discharging", ""),
        battery("BAT4", "Discharging", "99999999999999999999999"),
        battery("BAT5", "Discharging", "30")},
       {true, 30}},
      {"only junk capacity", {battery("BAT0", "Discharging", "x")}, {true, std::nullopt}},
      {"peripheral battery ignored",
       {mains("1"),
        {"hid-mouse",
         {{"type", "Battery"},
          {"scope", "Device"},
          {"status", "Discharging"},
          {"capacity", "20"}}}},
       {false, std::nullopt}},
      {"absent battery ignored",
       {{"BAT0",
         {{"type", "Battery"}, {"present", "0"}, {"status", "Discharging"}, {"capacity", "5"}}}},
       {false, std::nullopt}},
      {"unreadable type skips the supply",
       {{"BAT0", {{"type", unreadable}, {"status", "Discharging"}, {"capacity", "50"}}}},
       {false, std::nullopt}},
      {"unreadable capacity and status",
       {{"BAT0", {{"type", "Battery"}, {"status", unreadable}, {"capacity", unreadable}}}},
       {false, std::nullopt}},
      {"unreadable online is offline",
       {{"AC", {{"type", "Mains"}, {"online", unreadable}}}, battery("BAT0", "Discharging", "9")},
       {true, 9}},
      {"overlong attribute is junk",
       {battery("BAT0", "Discharging", "50"),
        {"BAT1",
         {{"type", "Battery"}, {"status", "Charging"}, {"capacity", std::string(100, '7')}}}},
       {true, 50}},
  };
  for (const auto& c : cases) {
    testing::TempDir temp("lf-power-supply");
    const fs::path root = temp / "power_supply";
    write_supplies(root, c.supplies);
    EXPECT_EQ(read_power_supplies(root), c.expected) << c.label;
  }
}

TEST(PowerSupplies, FollowsLinkedFoldersAndSkipsStrayEntries) {
  testing::TempDir temp("lf-power-supply");
  write_supplies(temp / "devices", {battery("BAT0", "Discharging", "33")});
  const fs::path root = temp / "power_supply";
  fs::create_directories(root);
  fs::create_directory_symlink(temp / "devices" / "BAT0", root / "BAT0");
  fs::create_directory_symlink(temp / "nowhere", root / "dangling");
  testing::write_file(root / "stray-file", "Battery\n");
  EXPECT_EQ(read_power_supplies(root), (PowerSupplies{true, 33}));
}

TEST(PowerSupplies, MissingOrUnusableRootMeansMains) {
  testing::TempDir temp("lf-power-supply");
  EXPECT_EQ(read_power_supplies(temp / "absent"), PowerSupplies{});
  testing::write_file(temp / "file", "x");
  EXPECT_EQ(read_power_supplies(temp / "file"), PowerSupplies{});
  EXPECT_EQ(read_power_supplies(temp / "file" / "below"), PowerSupplies{});
}

// ---- Headless twin ----

TEST(HeadlessPowerProbe, GivesOnlyWhatWasAskedFor) {
  headless::HeadlessPowerProbe probe({.on_battery = true,
                                      .low_power_mode = true,
                                      .battery_percent = 42,
                                      .main_display_captured = true});
  EXPECT_EQ(probe.probe(false, false), PowerState{});
  EXPECT_EQ(probe.probe(false, true), (PowerState{.main_display_captured = true}));
  EXPECT_EQ(probe.probe(true, false),
            (PowerState{.on_battery = true, .low_power_mode = true, .battery_percent = 42}));
  EXPECT_EQ(probe.power_probes(), 1);
  EXPECT_EQ(probe.display_probes(), 1);

  probe.set({.on_battery = false, .low_power_mode = true, .battery_percent = 100});
  EXPECT_EQ(probe.probe(true, true), (PowerState{.battery_percent = 100}))
      << "low-power mode is only read on battery";
}

// ---- Helper servers ----

// A child process that reports its address on file descriptor 3, ended with SIGTERM.
class ChildServer {
 public:
  // Gives the first line the child writes on fd 3, or none when it cannot start or stays silent.
  std::optional<std::string> start(std::vector<std::string> argv) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (auto& arg : argv)
      args.push_back(arg.data());
    args.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return std::nullopt;
    }
    std::string line;
    const auto deadline = Clock::now() + 10s;
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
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

constexpr const char* profiles_xml = R"(<node>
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

// ---- Low-power mode over D-Bus ----

// What the tests wait for at most; the reader's own time-out is well below it.
constexpr auto reader_timeout = 300ms;
constexpr auto answer_bound = 2s;

TEST(PowerProfileReader, BusPointingNowhereIsNotPowerSaving) {
  testing::TempDir temp("lf-bus");
  PowerProfileReader reader("unix:path=" + (temp / "no-bus").string(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  EXPECT_FALSE(reader.power_saver_active()) << "a second try reconnects and fails again";
  EXPECT_LT(Clock::now() - start, answer_bound);
}

TEST(PowerProfileReader, SilentBusTimesOut) {
  testing::TempDir temp("lf-bus");
  const std::string path = (temp / "silent").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);  // connections queue; nobody ever answers them

  PowerProfileReader reader("unix:path=" + path, reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, reader_timeout - 50ms);
  EXPECT_LT(elapsed, answer_bound);
  ::close(listener);
}

class PowerProfileOnBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.address()) GTEST_SKIP() << "dbus-daemon could not be started";
  }
  const std::string& address() const { return *bus_.address(); }

  PrivateBus bus_;
};

TEST_F(PowerProfileOnBus, NoDaemonOnTheBus) {
  PowerProfileReader reader(address(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  EXPECT_LT(Clock::now() - start, reader_timeout) << "an unowned name is answered at once";
}

TEST_F(PowerProfileOnBus, ReadsTheActiveProfile) {
  struct Case {
    std::vector<std::string> names;
    const char* profile;
    bool power_saver;
  };
  const std::vector<Case> cases = {
      {{"net.hadess.PowerProfiles"}, "power-saver", true},
      {{"net.hadess.PowerProfiles"}, "balanced", false},
      {{"net.hadess.PowerProfiles"}, "performance", false},
      {{"org.freedesktop.UPower.PowerProfiles"}, "power-saver", true},
      {{"net.hadess.PowerProfiles", "org.freedesktop.UPower.PowerProfiles"}, "power-saver", true},
  };
  for (const auto& c : cases) {
    FakeProfileDaemon daemon(address(), c.names, c.profile);
    PowerProfileReader reader(address(), reader_timeout);
    EXPECT_EQ(reader.power_saver_active(), c.power_saver) << c.names.front() << " " << c.profile;
    EXPECT_EQ(reader.power_saver_active(), c.power_saver) << "the connection is kept";
  }
}

TEST_F(PowerProfileOnBus, DaemonThatNeverAnswersTimesOut) {
  FakeProfileDaemon daemon(address(), {"net.hadess.PowerProfiles"}, "power-saver",
                           FakeProfileDaemon::Answers::Never);
  PowerProfileReader reader(address(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  EXPECT_LT(Clock::now() - start, answer_bound);
}

}  // namespace
}  // namespace lf::platform
