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

}  // namespace
}  // namespace lf::platform
