#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "account/memory_secret_store.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_main_loop.h"
#include "platform/headless/headless_power_probe.h"
#include "platform/headless/headless_window_system.h"
#include "platform/platform_host.h"

namespace lf::platform::headless {

// Can act as a system without a tray: constructed with false, its build() fails.
class HeadlessTray final : public Tray {
 public:
  explicit HeadlessTray(bool available = true) : available_(available) {}
  bool build(const TraySpec& spec, std::function<void(const std::string&)> on_menu) override;

  const std::optional<TraySpec>& built() const { return built_; }
  // As if the user chose a menu entry; false before a successful build().
  bool choose(const std::string& id);

 private:
  bool available_;
  // Stays empty until a build succeeds; a later successful build replaces the spec and the
  // callback.
  std::optional<TraySpec> built_;
  std::function<void(const std::string&)> on_menu_;
};

// Hands out a copy of a settable display list, which is empty by default; set() replaces the whole
// list.
class HeadlessMonitors final : public Monitors {
 public:
  explicit HeadlessMonitors(std::vector<Display> displays = {}) : displays_(std::move(displays)) {}
  std::vector<Display> list() override { return displays_; }
  void set(std::vector<Display> displays) { displays_ = std::move(displays); }

 private:
  std::vector<Display> displays_;
};

// Records what it was asked to open; fails when told to.
class HeadlessOpener final : public Opener {
 public:
  Expected<void, std::string> open(const std::string& uri_or_path) override;
  Expected<void, std::string> reveal(const std::string& path) override;

  // The error stays in force for later calls until it is replaced, or cleared by passing none.
  void fail_with(std::optional<std::string> error);
  // Returns a copy made under the lock, so the caller's list does not change while other threads
  // open more.
  std::vector<std::string> opened() const;
  std::vector<std::string> revealed() const;

 private:
  Expected<void, std::string> outcome() const;

  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  std::optional<std::string> error_;
  std::vector<std::string> opened_;
  std::vector<std::string> revealed_;
};

// Every headless twin together, as the platform layer of a test or a display-less run.
class HeadlessPlatform final : public PlatformHost {
 public:
  HeadlessPlatform() = default;
  Platform& platform() override { return platform_; }
  PowerProbe& power_probe() override { return power; }
  SecretStore& secret_store() override { return secrets; }

  // Members are built in this order and destroyed in reverse. The loop and opener come before the
  // dialogs and windows that take references to them, so they also outlive them.
  HeadlessMainLoop loop;
  HeadlessOpener opener;
  HeadlessDialogs dialogs{loop};
  HeadlessWindowSystem windows{dialogs, opener, loop};
  HeadlessTray tray;
  HeadlessMonitors monitors;
  HeadlessPowerProbe power;
  MemorySecretStore secrets;

 private:
  // Declared last because it is given references to the parts above, which must exist first.
  Platform platform_{loop, windows, tray, monitors, opener};
};

}  // namespace lf::platform::headless
