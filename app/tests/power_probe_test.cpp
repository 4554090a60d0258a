/*
 * Tests the power and full-screen readings from their sources up to the combined probe. Battery
 * state is read from folders written like the kernel's, low-power mode from a fake daemon on a
 * private D-Bus, and full-screen state from a virtual X server. The combined probe asks the daemon
 * only when it is on battery and power was asked for. Sources that are missing, silent or broken
 * must give the plain default within a bounded time. Tests that need `dbus-daemon` or Xvfb are
 * skipped where these cannot start.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../lf-core/tests/support/temp_dir.h"
#include "platform/headless/headless_power_probe.h"
#include "platform/linux/linux_power_probe.h"
#include "platform/linux/power_profile_reader.h"
#include "platform/linux/power_supplies.h"
#include "platform/linux/x11_fullscreen_probe.h"
#include "support/probe_servers.h"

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
using testing::ChildServer;
using testing::FakeProfileDaemon;
using testing::PrivateBus;

// ---- Kernel power-supply folders ----

// An attribute given this value is made a folder, which reading cannot open as a file.
constexpr const char* unreadable = "<folder>";

// One folder under the supply root: its name, and the file name and text of each attribute.
struct Supply {
  std::string name;
  std::map<std::string, std::string> attributes;
};

void write_supplies(const fs::path& root, const std::vector<Supply>& supplies) {
  // Made even for an empty list, so the "no supply" case reads an empty folder rather than a
  // missing one.
  fs::create_directories(root);
  for (const auto& supply : supplies) {
    for (const auto& [name, value] : supply.attributes) {
      const fs::path path = root / supply.name / name;
      // This compares text, not pointers, so the marker still matches after being copied into the
      // map.
      if (value == unreadable) {
        fs::create_directories(path);
      } else {
        testing::write_file(path, value + "\n");
      }
    }
  }
}

// The type can be overridden because a USB charger counts as outside power while a UPS does not.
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
  // On battery means that some system battery is discharging and no Mains or USB supply is online.
  // The percentage is the mean of the readable capacities, rounded: 80 and 41 give 60.5, so 61,
  // and 100 and 50 give 75. A value such as 250 is capped at 100, but "-5", "85%" and overlong
  // digits are left out of the mean, not clamped or partly read. In the junk case only BAT5
  // remains, hence 30. With no usable capacity the percentage is unset, yet the battery still
  // counts as discharging.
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
    // A new folder for each case, so that no supply is carried over from the one before.
    testing::TempDir temp("lf-power-supply");
    const fs::path root = temp / "power_supply";
    write_supplies(root, c.supplies);
    EXPECT_EQ(read_power_supplies(root), c.expected) << c.label;
  }
}

// Linux lists supplies as symbolic links to device folders, so links must be followed. The
// dangling link and the plain file must be passed over without losing BAT0's 33 percent.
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

// Three different failures to open the root: it is absent, it is a file, or its parent is a file.
// Each gives the default value and no exception.
TEST(PowerSupplies, MissingOrUnusableRootMeansMains) {
  testing::TempDir temp("lf-power-supply");
  EXPECT_EQ(read_power_supplies(temp / "absent"), PowerSupplies{});
  testing::write_file(temp / "file", "x");
  EXPECT_EQ(read_power_supplies(temp / "file"), PowerSupplies{});
  EXPECT_EQ(read_power_supplies(temp / "file" / "below"), PowerSupplies{});
}

// ---- Headless twin ----

TEST(HeadlessPowerProbe, GivesOnlyWhatWasAskedFor) {
  // Everything is set, so a field left at its default below was held back by the request flags.
  // The first flag asks for power, the second for the display.
  headless::HeadlessPowerProbe probe({.on_battery = true,
                                      .low_power_mode = true,
                                      .battery_percent = 42,
                                      .main_display_captured = true});
  EXPECT_EQ(probe.probe(false, false), PowerReadings{});
  PowerReadings captured;
  captured.main_display_captured = true;
  EXPECT_EQ(probe.probe(false, true), captured);
  EXPECT_EQ(probe.probe(true, false),
            (PowerReadings{.on_battery = true, .low_power_mode = true, .battery_percent = 42}));
  // Three calls were made, but each counter rises only for calls that asked for its part; the call
  // with both flags off counts for neither.
  EXPECT_EQ(probe.power_probes(), 1);
  EXPECT_EQ(probe.display_probes(), 1);

  // The low-power flag is set here but must not show up in the readings; the percentage is given
  // on mains too.
  probe.set({.on_battery = false, .low_power_mode = true, .battery_percent = 100});
  EXPECT_EQ(probe.probe(true, true), (PowerReadings{.battery_percent = 100}))
      << "low-power mode is only read on battery";
}

// ---- Low-power mode over D-Bus ----

// What the tests wait for at most; the reader's own time-out is well below it.
constexpr auto reader_timeout = 300ms;
constexpr auto answer_bound = 2s;

// The socket path does not exist, so connecting fails at once. One time limit covers both tries,
// which also shows that the failed first one leaves the reader usable.
TEST(PowerProfileReader, BusPointingNowhereIsNotPowerSaving) {
  testing::TempDir temp("lf-bus");
  PowerProfileReader reader("unix:path=" + (temp / "no-bus").string(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  EXPECT_FALSE(reader.power_saver_active()) << "a second try reconnects and fails again";
  EXPECT_LT(Clock::now() - start, answer_bound);
}

// The kernel completes connections into the listen queue without an accept, so the reader connects
// and then waits for a greeting that does not come. This reaches its time-out, unlike a missing
// socket.
TEST(PowerProfileReader, SilentBusTimesOut) {
  testing::TempDir temp("lf-bus");
  const std::string path = (temp / "silent").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // `copy` adds no terminator; the zeroed struct and the byte held back provide it.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);  // connections queue; nobody ever answers them

  PowerProfileReader reader("unix:path=" + path, reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  const auto elapsed = Clock::now() - start;
  // The lower limit shows that the reader really waited and did not fail early; 50 ms allows for
  // timer slack.
  EXPECT_GE(elapsed, reader_timeout - 50ms);
  EXPECT_LT(elapsed, answer_bound);
  ::close(listener);
}

// Gives each test a bus of its own, so that names owned in one test cannot be seen in another.
class PowerProfileOnBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so `address()` is not called on an empty
    // optional there.
    if (!bus_.address()) GTEST_SKIP() << "dbus-daemon could not be started";
  }
  const std::string& address() const { return *bus_.address(); }

  PrivateBus bus_;
};

TEST_F(PowerProfileOnBus, NoDaemonOnTheBus) {
  PowerProfileReader reader(address(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  // The bus itself reports that nobody owns the name. Finishing below the time-out tells that
  // reply apart from silence.
  EXPECT_LT(Clock::now() - start, reader_timeout) << "an unowned name is answered at once";
}

TEST_F(PowerProfileOnBus, ReadsTheActiveProfile) {
  struct Case {
    std::vector<std::string> names;
    const char* profile;
    bool power_saver;
  };
  // The daemon may be known under either name or both, and only "power-saver" counts;
  // "performance" is as false as "balanced".
  const std::vector<Case> cases = {
      {{"net.hadess.PowerProfiles"}, "power-saver", true},
      {{"net.hadess.PowerProfiles"}, "balanced", false},
      {{"net.hadess.PowerProfiles"}, "performance", false},
      {{"org.freedesktop.UPower.PowerProfiles"}, "power-saver", true},
      {{"net.hadess.PowerProfiles", "org.freedesktop.UPower.PowerProfiles"}, "power-saver", true},
  };
  for (const auto& c : cases) {
    // The daemon lives for one round, so its names are free again for the next. It comes before
    // the reader, so it is already there for the first question.
    FakeProfileDaemon daemon(address(), c.names, c.profile);
    PowerProfileReader reader(address(), reader_timeout);
    EXPECT_EQ(reader.power_saver_active(), c.power_saver) << c.names.front() << " " << c.profile;
    EXPECT_EQ(reader.power_saver_active(), c.power_saver) << "the connection is kept";
  }
}

TEST_F(PowerProfileOnBus, DaemonThatNeverAnswersTimesOut) {
  // The name is owned here, so the bus passes the call on and gives no quick error; only the
  // reader's time-out ends the wait.
  FakeProfileDaemon daemon(address(), {"net.hadess.PowerProfiles"}, "power-saver",
                           FakeProfileDaemon::Answers::Never);
  PowerProfileReader reader(address(), reader_timeout);
  const auto start = Clock::now();
  EXPECT_FALSE(reader.power_saver_active());
  EXPECT_LT(Clock::now() - start, answer_bound);
}

// ---- The whole probe ----

class LinuxPowerProbeTest : public PowerProfileOnBus {
 protected:
  LinuxPowerProbe make_probe(const std::vector<Supply>& supplies) {
    // A second call in the same test rewrites the same folder, so a probe must be read before the
    // next one is made.
    write_supplies(temp_ / "power_supply", supplies);
    return LinuxPowerProbe({.power_supply_root = temp_ / "power_supply",
                            .bus_address = address(),
                            .display_name = "unix:99999",
                            .bus_timeout = reader_timeout});
  }

  testing::TempDir temp_{"lf-power-probe"};
};

TEST_F(LinuxPowerProbeTest, ReadsLowPowerModeOnlyOnBattery) {
  FakeProfileDaemon daemon(address(), {"net.hadess.PowerProfiles"}, "power-saver");
  auto on_battery = make_probe({mains("0"), battery("BAT0", "Discharging", "85")});
  // The display was asked for as well, but no X server answers under the fixture's display name,
  // so it stays uncaptured.
  EXPECT_EQ(on_battery.probe(true, true),
            (PowerReadings{.on_battery = true, .low_power_mode = true, .battery_percent = 85}));
  EXPECT_EQ(daemon.reads(), 1);

  auto on_mains = make_probe({mains("1"), battery("BAT0", "Charging", "100")});
  // The daemon would still answer "power-saver"; low-power mode is off because the supplies show
  // mains.
  EXPECT_EQ(on_mains.probe(true, false), (PowerReadings{.battery_percent = 100}));
  EXPECT_EQ(daemon.reads(), 1) << "not asked while on mains";
}

TEST_F(LinuxPowerProbeTest, WhatIsNotAskedForStaysUnset) {
  FakeProfileDaemon daemon(address(), {"net.hadess.PowerProfiles"}, "power-saver");
  // The battery is discharging and the daemon reports power saving, so a probe that ignored its
  // flags would show up here.
  auto probe = make_probe({battery("BAT0", "Discharging", "15")});
  EXPECT_EQ(probe.probe(false, false), PowerReadings{});
  EXPECT_EQ(probe.probe(false, true), PowerReadings{}) << "no display: not captured";
  EXPECT_EQ(daemon.reads(), 0);
}

// ---- Full-screen check against a virtual X server ----

// An Xvfb of its own on a free display, with a connection playing the window manager's part.
class X11FullscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With `-displayfd 3` the server picks a free display and writes its number to descriptor 3,
    // which avoids clashes between parallel runs. `-noreset` keeps its state when the last client
    // leaves.
    const auto number = server_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (!number) GTEST_SKIP() << "Xvfb could not be started";
    name_ = ":" + *number;
    display_ = XOpenDisplay(name_.c_str());
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no connection was opened. The connection is
    // closed here, before the server member is destroyed.
    if (display_) XCloseDisplay(display_);
  }

  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  ::Window make_window(int x, int y, unsigned width, unsigned height, bool fullscreen) {
    // There is no window manager to react to requests, so the window is created at its final place
    // and its state is written directly. It is not mapped, so the probe has to judge by geometry
    // and properties.
    const ::Window window = XCreateSimpleWindow(display_, root_, x, y, width, height, 0, 0, 0);
    if (fullscreen) {
      // Xlib expects format-32 data as an array of `long`, even where that is 64 bits wide.
      // Full-screen is put second, so reading only the first state would miss it.
      const long states[] = {static_cast<long>(atom("_NET_WM_STATE_ABOVE")),
                             static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"))};
      XChangeProperty(display_, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(states), 2);
    }
    // The probe has a connection of its own; without the sync it could look before the server has
    // handled these requests.
    XSync(display_, False);
    return window;
  }

  void set_active(::Window window) {
    // The server does not check the stored id, which lets tests name a window that is gone.
    const long value = static_cast<long>(window);
    XChangeProperty(display_, root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display_, False);
  }

  ChildServer server_;
  std::string name_;
  ::Display* display_ = nullptr;
  ::Window root_ = 0;
};

TEST_F(X11FullscreenTest, ActiveFullScreenWindowOverTheScreen) {
  X11FullscreenProbe probe(name_);
  EXPECT_FALSE(probe.main_display_captured()) << "no active window";

  struct Case {
    const char* label;
    int x, y;
    unsigned width, height;
    bool fullscreen;
    bool captured;
  };
  // A window must have the state and also cover the whole screen. At -10 with a width of 1300 it
  // spans -10 to 1290 and covers all 1280 columns; at 10 with a width of 1280 it leaves the first
  // ten bare. Earlier windows stay open, so the active one alone decides.
  const std::vector<Case> cases = {
      {"full-screen over the screen", 0, 0, 1280, 800, true, true},
      {"larger than the screen", -10, -10, 1300, 820, true, true},
      {"screen-sized but not full-screen", 0, 0, 1280, 800, false, false},
      {"full-screen state on a smaller window", 0, 0, 640, 480, true, false},
      {"shifted off a corner", 10, 0, 1280, 800, true, false},
  };
  for (const auto& c : cases) {
    set_active(make_window(c.x, c.y, c.width, c.height, c.fullscreen));
    EXPECT_EQ(probe.main_display_captured(), c.captured) << c.label;
  }
}

// Xlib's default handler ends the process on an error such as BadWindow, so the probe must catch
// errors itself and go on using the connection.
TEST_F(X11FullscreenTest, VanishedActiveWindowIsNotFatal) {
  X11FullscreenProbe probe(name_);
  const ::Window gone = make_window(0, 0, 1280, 800, true);
  XDestroyWindow(display_, gone);
  set_active(gone);
  EXPECT_FALSE(probe.main_display_captured());
  set_active(0x7fffff);  // never a window
  EXPECT_FALSE(probe.main_display_captured());
  set_active(make_window(0, 0, 1280, 800, true));
  EXPECT_TRUE(probe.main_display_captured()) << "the connection survives the errors";
}

TEST_F(X11FullscreenTest, OnlyThePrimaryMonitorCounts) {
  int event_base = 0;
  int error_base = 0;
  if (!XRRQueryExtension(display_, &event_base, &error_base)) GTEST_SKIP() << "no RandR";
  // Splits the 1280-pixel screen into two logical monitors 640 wide. They need no outputs, which
  // is why the count is 0.
  const auto set_monitor = [&](const char* name, int x, bool primary) {
    XRRMonitorInfo monitor{};
    monitor.name = atom(name);
    monitor.primary = primary ? True : False;
    monitor.x = x;
    monitor.width = 640;
    monitor.height = 800;
    monitor.mwidth = 170;
    monitor.mheight = 210;
    monitor.noutput = 0;
    XRRSetMonitor(display_, root_, &monitor);
  };
  set_monitor("LEFT", 0, false);
  set_monitor("RIGHT", 640, true);
  // The monitors must be in place before the probe looks, whether it reads them now or later.
  XSync(display_, False);

  X11FullscreenProbe probe(name_);
  // This covers the left half, columns 0 to 639, completely, but the right monitor is the primary
  // one. The second window has the same size and differs only in its position.
  set_active(make_window(0, 0, 640, 800, true));
  EXPECT_FALSE(probe.main_display_captured()) << "full-screen on the other monitor";
  set_active(make_window(640, 0, 640, 800, true));
  EXPECT_TRUE(probe.main_display_captured());
}

TEST(X11Fullscreen, NoDisplayIsNotCaptured) {
  X11FullscreenProbe probe(std::string("unix:99999"));
  EXPECT_FALSE(probe.main_display_captured());
  // Asking again after the failed connection must give the same answer, not use a null display.
  EXPECT_FALSE(probe.main_display_captured());
}

}  // namespace
}  // namespace lf::platform
