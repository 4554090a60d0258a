#pragma once

// An application handle on the headless platform, with its own data, library and executable
// folders under a temporary folder, for driving commands as the IPC worker would.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "account/memory_secret_store.h"
#include "app_handle.h"
#include "commands/command_environment.h"
#include "ipc/dispatcher.h"
#include "platform/headless/headless_main_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window_system.h"
#include "platform/platform.h"
#include "playback/host_state.h"
#include "playback/surface_engine.h"
#include "services/online_account.h"
#include "support/temp_dir.h"

namespace lf::testing {

// Counts the passes it is asked to run.
class CountingEngine final : public SurfaceEngine {
 public:
  void refresh_wallpaper_surfaces(const AppHandle&,
                                  const std::shared_ptr<HostStateHandle>& host) override {
    ++passes;
    last_host = host;
  }
  int passes = 0;
  std::shared_ptr<HostStateHandle> last_host;
};

// The answers one call got, filled from whatever thread answers.
class Replies {
 public:
  void add(platform::IpcReply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
    changed_.notify_all();
  }
  std::vector<platform::IpcReply> all() const {
    std::lock_guard lock(mutex_);
    return replies_;
  }
  // Waits (at most a generous while, so that a lost answer fails instead of hanging) for the
  // first answer.
  bool wait_for_first() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !replies_.empty(); });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<platform::IpcReply> replies_;
};

inline platform::WindowSpec window_spec(std::string label,
                                        platform::WindowKind kind = platform::WindowKind::Main) {
  platform::WindowSpec spec;
  spec.label = std::move(label);
  spec.kind = kind;
  return spec;
}

inline platform::IpcCall make_call(std::string command, nlohmann::json payload,
                                   std::shared_ptr<Replies> replies) {
  platform::IpcCall call;
  call.command = std::move(command);
  call.payload = std::move(payload);
  call.window_label = "main";
  call.reply = [replies](platform::IpcReply reply) { replies->add(std::move(reply)); };
  return call;
}

struct TestAppOptions {
  bool data_dir_under_file = false;  // the data folder cannot be created
};

class TestApp {
 public:
  explicit TestApp(TestAppOptions options = {})
      : folders_(make_folders(temp_, options)),
        env(
            folders_, [this] { return autostart_installed; }, nullptr) {
    windows.create_window(window_spec("main"));
    app.platform = &platform;
    app.host = host;
    app.engine = &engine;
    app.commands = &env;
    env.account = std::make_shared<OnlineAccount>(account_file_path(env.folders), secrets);
  }

  // One call through the dispatcher; the answers it got before the dispatcher returned.
  struct Outcome {
    bool dispatched = false;
    std::vector<platform::IpcReply> replies;
  };
  Outcome call(const std::string& command, nlohmann::json payload = nlohmann::json::object()) {
    auto replies = std::make_shared<Replies>();
    platform::IpcCall ipc = make_call(command, std::move(payload), replies);
    Outcome outcome;
    outcome.dispatched = invoke_handler(app, ipc);
    outcome.replies = replies->all();
    return outcome;
  }

  const std::filesystem::path& root() const { return temp_.path(); }
  std::filesystem::path data_dir() const { return app_data_dir(env.folders); }
  std::filesystem::path config_path() const { return env.store.config_path(); }
  // The default library folder: beside the test's executable path.
  std::filesystem::path library_dir() const { return root() / "bin" / "wallpapers"; }

  platform::headless::HeadlessWindow& main_window() { return *windows.find("main"); }
  // Runs what was posted to the main thread; gives the number of refresh passes among it.
  int run_main_thread() {
    const int before = engine.passes;
    loop.run_pending();
    return engine.passes - before;
  }

 private:
  static FolderEnvironment make_folders(const TempDir& temp, TestAppOptions options) {
    FolderEnvironment folders;
    folders.home = (temp / "home").string();
    if (options.data_dir_under_file) {
      write_file(temp / "not-a-folder", "x");
      folders.xdg_data_home = (temp / "not-a-folder" / "data").string();
    } else {
      folders.xdg_data_home = (temp / "data").string();
    }
    folders.executable = temp / "bin" / "lumiframe";
    folders.working_dir = temp.path();
    std::filesystem::create_directories(temp / "bin");
    return folders;
  }

  TempDir temp_{"lf-app-test"};
  FolderEnvironment folders_;

 public:
  platform::headless::HeadlessMainLoop loop;
  platform::headless::HeadlessWindowSystem windows;
  platform::headless::HeadlessTray tray{false};
  platform::headless::HeadlessMonitors monitors;
  platform::headless::HeadlessOpener opener;
  platform::Platform platform{loop, windows, tray, monitors, opener};
  bool autostart_installed = false;
  MemorySecretStore secrets;
  CommandEnvironment env;
  CountingEngine engine;
  std::shared_ptr<HostStateHandle> host = std::make_shared<HostStateHandle>();
  AppHandle app;
};

// The Config of a successful reply (a test failure otherwise).
inline Config config_of(const platform::IpcReply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json_text;
  auto config = Config::from_json_text(reply.json_text);
  EXPECT_TRUE(config) << config.error().to_string();
  return config ? *config : Config{};
}

// The Config in the test's config.json (a test failure when it does not parse).
inline Config stored_config(const TestApp& t) {
  auto config = Config::from_json_text(read_file(t.config_path()));
  EXPECT_TRUE(config) << "config.json does not parse";
  return config ? *config : Config{};
}

// The one answer a dispatched call got (a test failure otherwise).
inline platform::IpcReply answer(const TestApp::Outcome& outcome) {
  EXPECT_TRUE(outcome.dispatched);
  EXPECT_EQ(outcome.replies.size(), 1u);
  return outcome.replies.empty() ? platform::IpcReply{false, "<no answer>"} : outcome.replies[0];
}

// Dispatches one call and waits for its answer, for the commands that answer from another
// thread (a test failure when none came or more than one).
inline platform::IpcReply first_answer(const AppHandle& app, std::string command,
                                       nlohmann::json payload) {
  auto replies = std::make_shared<Replies>();
  platform::IpcCall call = make_call(std::move(command), std::move(payload), replies);
  EXPECT_TRUE(invoke_handler(app, call));
  EXPECT_TRUE(replies->wait_for_first());
  const auto all = replies->all();
  EXPECT_EQ(all.size(), 1u);
  return all.empty() ? platform::IpcReply{false, "<no answer>"} : all[0];
}

inline void store(TestApp& t, const Config& config) {
  ASSERT_TRUE(t.env.store.save_config_file(config));
}

// The ids of the library items that are not built in, in library order.
inline std::vector<std::string> user_ids(const Config& config) {
  std::vector<std::string> ids;
  for (const WallpaperItem& item : config.wallpapers) {
    if (!item.builtin) ids.push_back(item.id);
  }
  return ids;
}

}  // namespace lf::testing
