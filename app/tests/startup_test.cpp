/*
 * Runs the whole start sequence, run(), against a headless platform and checks the windows, the
 * tray, the single-instance socket and the exit status for each role. The fixture redirects the
 * runtime and data folders to temporary ones, starts run() on a second thread and waits until the
 * platform exists. From then on tests reach windows and tray through on_loop, which posts work to
 * the loop's thread and waits for it. TearDown quits the loop and joins the thread before it
 * restores the environment. Tests of early exits and failures call run() directly with services of
 * their own.
 */
#include "startup/startup.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "startup/single_instance.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform::headless::HeadlessPlatform;

// Handed to run() as the context builder; the tests compare the created window with this title and
// size.
StartupContext test_context() {
  StartupContext context;
  context.main_window = {.label = "main",
                         .title = "Lumiframe",
                         .page = "index.html",
                         .kind = platform::WindowKind::Main,
                         .width = 1240,
                         .height = 800,
                         .min_width = 900,
                         .min_height = 620,
                         .placement = {},
                         .visible = true};
  return context;
}

// One run() on its own thread with the headless platform and a private runtime folder.
class StartupTest : public ::testing::Test {
 protected:
  // The old values are kept as optionals, so a variable that was unset can be told from one that
  // was empty. Both variables must be in place before run() reads them.
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) old_runtime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    if (const char* data = std::getenv("XDG_DATA_HOME")) old_data_ = data;
    ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);  // the setup step loads config.json
  }
  void TearDown() override {
    // Still joinable means the test did not wait for the exit itself. Destroying a joinable thread
    // would terminate the program, and joining first also keeps run() from seeing the restored
    // environment.
    if (runner_.joinable()) {
      if (platform_) platform_->loop.quit(0);
      runner_.join();
    }
    restore("XDG_RUNTIME_DIR", old_runtime_);
    restore("XDG_DATA_HOME", old_data_);
  }

  // A variable that was unset before is removed again, not set to an empty string.
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  StartupServices services() {
    return {.make_platform =
                [this](platform::PlatformOptions) {
                  auto host = std::make_unique<HeadlessPlatform>();
                  // Ownership moves on to run(), so this plain pointer is good only while run() is
                  // still going.
                  platform_ = host.get();
                  // Set after platform_, so a test that has seen this promise fulfilled can read
                  // the pointer. A promise can be fulfilled once, so the factory may run once per
                  // fixture.
                  created_.set_value();
                  return Expected<std::unique_ptr<platform::PlatformHost>, std::string>(
                      std::move(host));
                },
            .build_context = test_context};
  }

  void start(std::vector<std::string> args) {
    // Kept in a member because argv points into these strings for as long as the other thread
    // runs.
    args_ = std::move(args);
    runner_ = std::thread([this] {
      std::vector<char*> argv;
      for (auto& a : args_)
        argv.push_back(a.data());
      status_.set_value(run(static_cast<int>(argv.size()), argv.data(), services()));
    });
    // Waits only for the platform to be created; the setup step may still be pending when this
    // returns.
    ASSERT_EQ(created_.get_future().wait_for(3s), std::future_status::ready);
  }

  // Runs `body` on the loop's thread and waits for it.
  template <class Body>
  void on_loop(Body body) {
    std::promise<void> done;
    // The body runs as one task on the loop, so nothing else on that thread can come between its
    // checks.
    platform_->loop.post([&] {
      body();
      done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(3s), std::future_status::ready);
  }

  // Checks `ready` on the loop's thread until it holds or a generous while has passed.
  template <class Ready>
  bool wait_on_loop(Ready ready) {
    bool held = false;
    // At most 300 checks with 10 ms pauses, about 3 s. Each check is a task of its own, which
    // leaves the loop free to do the awaited work in between.
    for (int i = 0; i < 300 && !held; ++i) {
      on_loop([&] { held = ready(); });
      if (!held) std::this_thread::sleep_for(10ms);
    }
    return held;
  }

  int wait_for_exit() {
    auto status = status_.get_future();
    EXPECT_EQ(status.wait_for(3s), std::future_status::ready);
    // Once joined, the thread is no longer joinable, so TearDown does not try to quit a platform
    // that is already gone.
    runner_.join();
    return status.get();
  }

  // Must match the path that run() derives from the runtime folder, as tests both claim it and
  // check that it vanishes.
  std::string socket_path() const { return (runtime_ / "cn_oxta_lumiframe_si.sock").string(); }

  lf::testing::TempDir runtime_{"lf-startup"};
  lf::testing::TempDir data_{"lf-startup-data"};
  std::optional<std::string> old_runtime_;
  std::optional<std::string> old_data_;
  std::vector<std::string> args_;
  std::thread runner_;
  std::promise<void> created_;
  // Fulfilled with the return value of run(); like created_, it allows one start() per test.
  std::promise<int> status_;
  HeadlessPlatform* platform_ = nullptr;
};

TEST_F(StartupTest, PreviewArgumentEndsAtOnceBeforeAnythingStarts) {
  // Both spellings, bare and with a value after a colon, must end with status 0 before context,
  // platform or socket come into being.
  for (std::string arg : {"/p", "/p:4242"}) {
    bool built = false;
    StartupServices services{
        .make_platform =
            [](platform::PlatformOptions) {
              // Reaching this factory is itself the failure; the error returned after it only
              // satisfies the return type.
              ADD_FAILURE() << "no platform for /p";
              return Expected<std::unique_ptr<platform::PlatformHost>, std::string>(
                  unexpected(std::string("x")));
            },
        .build_context =
            [&] {
              built = true;
              return test_context();
            }};
    std::string program = "lumiframe";
    char* argv[] = {program.data(), arg.data()};
    EXPECT_EQ(run(2, argv, services), 0);
    EXPECT_FALSE(built);
    EXPECT_FALSE(fs::exists(socket_path())) << "no single-instance socket for " << arg;
  }
}

TEST_F(StartupTest, ShowsTheMainWindowAndAnswersUnknownCommands) {
  start({"lumiframe"});
  // Lives outside the posted task because the answer may arrive after that task has finished.
  std::promise<platform::IpcReply> reply;
  on_loop([&] {
    auto* main = platform_->windows.find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->is_visible());
    EXPECT_EQ(main->spec().title, "Lumiframe");
    EXPECT_EQ(main->spec().width, 1240u);
    EXPECT_EQ(main->spec().height, 800u);
    platform::IpcCall call;
    call.command = "nope";
    // A well-formed payload leaves the unknown name as the only reason to refuse the call.
    call.payload = nlohmann::json::object();
    call.reply = [&reply](platform::IpcReply r) { reply.set_value(std::move(r)); };
    EXPECT_TRUE(platform_->windows.deliver(std::move(call)));
  });
  auto answer = reply.get_future();
  ASSERT_EQ(answer.wait_for(3s), std::future_status::ready);
  const auto r = answer.get();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.json_text, "Command nope not found");
}

TEST_F(StartupTest, ClosingTheMainWindowHidesItAndASecondLaunchBringsItBack) {
  start({"lumiframe"});
  on_loop([&] {
    platform_->windows.request_close("main");
    auto* main = platform_->windows.find("main");
    ASSERT_NE(main, nullptr) << "the main window is hidden, never destroyed";
    EXPECT_FALSE(main->is_visible());
    // With its main window hidden, the app becomes an accessory, and the second launch must undo
    // that too.
    EXPECT_EQ(platform_->loop.accessory(), true);
    // Minimised on top of being hidden, so that merely showing the window would not be enough to
    // bring it back.
    main->minimize();
  });

  const std::vector<std::string> second = {"lumiframe", "--engine"};
  // This process plays the second launch by claiming the same socket path that run() holds.
  EXPECT_EQ(SingleInstance::claim(socket_path(), encode_launch_message("/", second)).outcome,
            SingleInstance::Outcome::HandedOver);

  bool shown = false;
  // The hand-over travels through the listener to the loop, so the result is polled for about 1 s.
  for (int i = 0; i < 100 && !shown; ++i) {
    std::this_thread::sleep_for(10ms);
    on_loop([&] { shown = platform_->windows.find("main")->is_visible(); });
  }
  ASSERT_TRUE(shown);
  on_loop([&] {
    auto* main = platform_->windows.find("main");
    EXPECT_FALSE(main->minimized());
    EXPECT_TRUE(main->focused());
    EXPECT_EQ(platform_->loop.accessory(), false);
    const auto& history = main->history();
    // Guards the end() - 3 below, which would be invalid on a shorter history.
    ASSERT_GE(history.size(), 3u);
    // Only the last three steps are compared, as startup and the close left earlier entries. The
    // order counts: restore, show, then focus.
    EXPECT_EQ(std::vector<std::string>(history.end() - 3, history.end()),
              (std::vector<std::string>{"unminimize", "show", "focus"}));
  });
  EXPECT_FALSE(platform_->loop.quit_status().has_value()) << "the process keeps running";
}

TEST_F(StartupTest, OtherWindowsCloseWhenAsked) {
  start({"lumiframe"});
  on_loop([&] {
    // Starts from the main window's spec and changes label and kind, so any difference in closing
    // comes from those two.
    auto spec = test_context().main_window;
    spec.label = "wallpaper-0";
    spec.kind = platform::WindowKind::Wallpaper;
    ASSERT_NE(platform_->windows.create_window(spec), nullptr);
    EXPECT_EQ(platform_->windows.create_window(spec), nullptr) << "labels are unique";
    platform_->windows.request_close("wallpaper-0");
    // Unlike the main window, this one is really gone after the request, not hidden.
    EXPECT_EQ(platform_->windows.find_window("wallpaper-0"), nullptr);
    EXPECT_NE(platform_->windows.find_window("main"), nullptr);
  });
}

TEST_F(StartupTest, ScreensaverEndsWhenItsWindowIsClosed) {
  start({"lumiframe", "--screensaver"});
  // Posted without waiting, since the close is meant to end the loop; the exit status is what the
  // test waits for.
  platform_->loop.post([this] { platform_->windows.request_close("main"); });
  EXPECT_EQ(wait_for_exit(), 0);
  EXPECT_FALSE(fs::exists(socket_path())) << "the socket file goes when the process ends";
}

TEST_F(StartupTest, TheSetupStepBuildsTheTrayOnTheLoop) {
  start({"lumiframe"});
  // The tray is built after the platform exists, so start() returning is no proof of it and the
  // test has to poll.
  ASSERT_TRUE(wait_on_loop([&] { return platform_->tray.built().has_value(); }));
  on_loop([&] { EXPECT_TRUE(platform_->windows.find("main")->is_visible()); });
  EXPECT_TRUE(fs::exists(data_ / "Lumiframe"))
      << "the configuration is loaded from the data folder";
}

TEST_F(StartupTest, TheEngineRoleStartsWithTheMainWindowHidden) {
  start({"lumiframe", "--engine"});
  // The tray serves as the sign that setup has run, so the hidden window is not just a state from
  // before setup.
  ASSERT_TRUE(wait_on_loop([&] { return platform_->tray.built().has_value(); }));
  on_loop([&] {
    EXPECT_FALSE(platform_->windows.find("main")->is_visible());
    EXPECT_EQ(platform_->loop.accessory(), true);
  });
}

TEST_F(StartupTest, TheScreensaverRoleShowsOnlyTheScreensaverPage) {
  start({"lumiframe", "/s"});
  // Fullscreen is the sign to wait for here, because this role builds no tray.
  ASSERT_TRUE(wait_on_loop([&] { return platform_->windows.find("main")->fullscreen(); }));
  on_loop([&] {
    auto* main = platform_->windows.find("main");
    EXPECT_EQ(main->spec().page, "index.html?mode=screensaver") << "loaded on that page at once";
    EXPECT_TRUE(main->always_on_top());
    // The mode is part of the page address from the start, so no script has to be run in the
    // window to switch it.
    EXPECT_TRUE(main->scripts().empty());
    EXPECT_FALSE(platform_->tray.built().has_value());
  });
}

TEST_F(StartupTest, ContextIsBuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  bool other_thread = false;
  // The identity of the calling thread, compared inside the builder to show that it runs
  // elsewhere.
  const auto caller = std::this_thread::get_id();
  StartupServices services{
      .make_platform =
          [](platform::PlatformOptions) {
            auto host = std::make_unique<HeadlessPlatform>();
            // Quit before the platform is handed over, so run() comes back by itself and can be
            // called on the test's own thread.
            host->loop.quit(0);
            return Expected<std::unique_ptr<platform::PlatformHost>, std::string>(std::move(host));
          },
      .build_context =
          [&] {
            other_thread = std::this_thread::get_id() != caller;
            pthread_attr_t attributes;
            // Reads the attributes of the running thread, including its real stack size. The
            // filled object has to be destroyed afterwards, as it may own memory.
            pthread_getattr_np(pthread_self(), &attributes);
            pthread_attr_getstacksize(&attributes, &stack_size);
            pthread_attr_destroy(&attributes);
            return test_context();
          }};
  std::string program = "lumiframe";
  char* argv[] = {program.data()};
  EXPECT_EQ(run(1, argv, services), 0);
  EXPECT_TRUE(other_thread);
  // 8 * 1024 * 1024 = 8388608 bytes, compared exactly.
  EXPECT_EQ(stack_size, 8u * 1024 * 1024);
}

TEST_F(StartupTest, StartupFailuresEndWithStatus101AndOneLine) {
  std::string program = "lumiframe";
  char* argv[] = {program.data()};

  // The builder throws on a thread of its own, where an uncaught exception would end the process;
  // run() must turn it into a status and a message instead.
  StartupServices broken_context{
      .make_platform =
          [](platform::PlatformOptions) {
            ADD_FAILURE() << "no platform without a context";
            return Expected<std::unique_ptr<platform::PlatformHost>, std::string>(
                unexpected(std::string("x")));
          },
      .build_context = []() -> StartupContext { throw std::runtime_error("bad version text"); }};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(1, argv, broken_context), 101);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("bad version text"), std::string::npos) << err;
  // One newline means the whole failure was reported in a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  // Here the context is built normally and the platform fails, which shows that the second stage
  // ends with the same status.
  StartupServices no_display{
      .make_platform =
          [](platform::PlatformOptions) {
            return Expected<std::unique_ptr<platform::PlatformHost>, std::string>(
                unexpected(std::string("cannot open the display")));
          },
      .build_context = test_context};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(1, argv, no_display), 101);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "error while running Lumiframe: cannot open the display\n");
  // A failed start must not leave a socket file behind.
  EXPECT_FALSE(fs::exists(socket_path()));
}

}  // namespace
}  // namespace lf
