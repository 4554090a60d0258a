/*
 * Runs the startup step and the tray menu handler against headless platform objects and reads the
 * effects back from them. The environment built by SetupApp sets the role, and the tests compare
 * what the UI, engine and screensaver roles do to tray, watcher, window and wallpapers. Most menu
 * tests choose ids on the tray that setup_app built, so it has to run first. engine.passes counts
 * refreshes that have run, while loop.pending() shows posted work that still waits for
 * run_main_thread().
 */
#include "startup/setup_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop/tray_menu.h"
#include "store/folders.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;
using platform::headless::HeadlessTray;

constexpr std::uint64_t kMinuteMs = 60'000;

// A test app with a tray (unless told otherwise) and a recorded watcher start.
struct SetupApp : TestApp {
  // The tray has to be replaced before setup_app runs, because that is where it gets built.
  explicit SetupApp(bool tray_available = true) { tray = HeadlessTray(tray_available); }

  // With both flags false this is the UI role. The watcher start just counts and keeps the host it
  // was given, so no real watcher runs. It captures this, so the environment must not outlive the
  // SetupApp.
  SetupEnvironment environment(bool screensaver = false, bool engine = false) {
    return {.host = host,
            .screensaver = screensaver,
            .engine = engine,
            .start_watcher = [this](const AppHandle&, std::shared_ptr<HostStateHandle> h) {
              ++watchers_started;
              watcher_host = std::move(h);
            }};
  }
  // Call this before setup_app, which applies the stored theme.
  void store_theme(UiTheme theme) {
    Config config;
    config.settings.uiTheme = theme;
    ASSERT_TRUE(env.store.save_config_file(config));
  }
  UnixHostState state() {
    return host->with_state([](UnixHostState& s) { return s; });
  }
  void set_pause(bool paused, std::optional<std::uint64_t> until) {
    host->with_state([&](UnixHostState& s) {
      s.user_paused = paused;
      s.paused_until_ms = until;
    });
  }

  int watchers_started = 0;
  std::shared_ptr<HostStateHandle> watcher_host;
};

// setup_app

TEST(SetupApp, UiRoleBuildsTheTrayStartsTheWatcherAndRefreshesOnce) {
  SetupApp t;
  t.store_theme(UiTheme::Dark);
  setup_app(t.app, t.environment());

  ASSERT_TRUE(t.tray.built().has_value());
  const platform::TraySpec expected = tray_spec();
  EXPECT_EQ(t.tray.built()->id, expected.id);
  EXPECT_EQ(t.tray.built()->tooltip, expected.tooltip);
  // This has to stop the test on a mismatch, since the loop indexes both menus.
  ASSERT_EQ(t.tray.built()->menu.size(), expected.menu.size());
  for (std::size_t i = 0; i < expected.menu.size(); ++i) {
    EXPECT_EQ(t.tray.built()->menu[i].id, expected.menu[i].id);
    EXPECT_EQ(t.tray.built()->menu[i].label, expected.menu[i].label);
    EXPECT_EQ(t.tray.built()->menu[i].children.size(), expected.menu[i].children.size());
  }
  EXPECT_EQ(t.watchers_started, 1);
  EXPECT_EQ(t.watcher_host, t.host);
  EXPECT_EQ(t.engine.passes, 1) << "the refresh runs directly, not posted";
  EXPECT_EQ(t.loop.pending(), 0u);
  EXPECT_TRUE(t.main_window().is_visible());
  EXPECT_EQ(t.main_window().appearance(), platform::Appearance::Dark);
  EXPECT_FALSE(t.main_window().fullscreen());
  EXPECT_TRUE(t.main_window().scripts().empty());
  // An empty value means that the policy was not touched, which is different from false.
  EXPECT_FALSE(t.loop.accessory().has_value());
}

TEST(SetupApp, EveryThemeIsAppliedDirectly) {
  const std::vector<std::pair<UiTheme, std::optional<platform::Appearance>>> cases = {
      {UiTheme::Dark, platform::Appearance::Dark},
      {UiTheme::Light, platform::Appearance::Light},
      {UiTheme::Eyecare, platform::Appearance::Light},
      {UiTheme::System, std::nullopt}};
  // Eyecare uses the light appearance. For System the appearance is set to none, so
  // appearance_set() is needed to tell that from not having been set.
  for (const auto& [theme, appearance] : cases) {
    SetupApp t;
    t.store_theme(theme);
    setup_app(t.app, t.environment());
    EXPECT_TRUE(t.main_window().appearance_set());
    EXPECT_EQ(t.main_window().appearance(), appearance);
  }
}

TEST(SetupApp, EngineRoleHidesTheMainWindowAfterTheRefresh) {
  SetupApp t;
  setup_app(t.app, t.environment(false, true));
  EXPECT_TRUE(t.tray.built().has_value());
  EXPECT_EQ(t.watchers_started, 1);
  EXPECT_EQ(t.engine.passes, 1);
  EXPECT_FALSE(t.main_window().is_visible());
  EXPECT_EQ(t.loop.accessory(), true);
}

TEST(SetupApp, ScreensaverRoleOnlyTurnsTheMainWindowIntoTheScreensaver) {
  SetupApp t;
  t.store_theme(UiTheme::Light);
  setup_app(t.app, t.environment(true, false));
  EXPECT_TRUE(t.main_window().fullscreen());
  EXPECT_TRUE(t.main_window().always_on_top());
  EXPECT_TRUE(t.main_window().scripts().empty()) << "the page is chosen when the window is made";
  EXPECT_EQ(t.main_window().appearance(), platform::Appearance::Light);
  EXPECT_TRUE(t.main_window().is_visible());
  EXPECT_FALSE(t.tray.built().has_value());
  EXPECT_EQ(t.watchers_started, 0);
  EXPECT_EQ(t.engine.passes, 0) << "no wallpaper windows in the screensaver";
}

TEST(SetupApp, ScreensaverWithoutAMainWindowDoesNothingElse) {
  SetupApp t;
  // With no window to turn into the screensaver, the role must still end there and not fall back
  // to the normal startup.
  t.main_window().close();
  setup_app(t.app, t.environment(true, false));
  EXPECT_FALSE(t.tray.built().has_value());
  EXPECT_EQ(t.watchers_started, 0);
  EXPECT_EQ(t.engine.passes, 0);
}

TEST(SetupApp, WithoutATrayThereIsNoWatcherButTheWallpapersStillShow) {
  // The watcher depends on the tray; the refresh and, in the engine role, hiding the window do
  // not.
  SetupApp t(false);
  setup_app(t.app, t.environment(false, true));
  EXPECT_EQ(t.watchers_started, 0);
  EXPECT_EQ(t.engine.passes, 1);
  EXPECT_FALSE(t.main_window().is_visible());
}

TEST(SetupApp, WithoutAnEngineTheStepStillCompletes) {
  SetupApp t;
  t.app.engine = nullptr;
  setup_app(t.app, t.environment());
  EXPECT_TRUE(t.tray.built().has_value());
  EXPECT_EQ(t.watchers_started, 1);
}

// on_tray_menu_event, through the built tray

TEST(TrayMenuEvent, OpenShowsTheMainWindowWithTheRegularPolicy) {
  SetupApp t;
  // The engine role leaves the window hidden and the accessory policy on, so the effects of "open"
  // show up as changes.
  setup_app(t.app, t.environment(false, true));
  ASSERT_FALSE(t.main_window().is_visible());
  t.main_window().minimize();
  ASSERT_TRUE(t.tray.choose("open"));
  EXPECT_TRUE(t.main_window().is_visible());
  EXPECT_FALSE(t.main_window().minimized());
  EXPECT_TRUE(t.main_window().focused());
  EXPECT_EQ(t.loop.accessory(), false);
}

TEST(TrayMenuEvent, QuitEndsWithStatusZero) {
  SetupApp t;
  setup_app(t.app, t.environment());
  ASSERT_TRUE(t.tray.choose("quit"));
  EXPECT_EQ(t.loop.quit_status(), 0);
}

TEST(TrayMenuEvent, NextAndRandomStepTheLibraryAndPostARefresh) {
  for (const std::string id : {"next", "random"}) {
    SetupApp t;
    Config config;
    config.wallpapers.resize(3);
    for (int i = 0; i < 3; ++i)
      config.wallpapers[i].id = "w" + std::to_string(i + 1);
    ASSERT_TRUE(t.env.store.save_config_file(config));
    setup_app(t.app, t.environment());
    const int direct = t.engine.passes;

    ASSERT_TRUE(t.tray.choose(id));
    EXPECT_EQ(t.engine.passes, direct) << id << ": posted, not run directly";
    EXPECT_EQ(t.run_main_thread(), 1) << id;
    // Reading the store again shows that the step was saved. Which wallpaper was picked is left
    // open, since "random" has no fixed result.
    const Config stored = t.env.store.load_config();
    ASSERT_FALSE(stored.assignments.empty()) << id;
    EXPECT_EQ(stored.assignments.front().monitorId, "*") << id;
  }
}

TEST(TrayMenuEvent, PauseTogglesAndClearsTheDeadlineThenRefreshesDirectly) {
  SetupApp t;
  setup_app(t.app, t.environment());
  // Starting from a timed pause shows that the toggle drops the old deadline for good: pausing
  // again does not bring it back.
  t.set_pause(true, unix_now_ms() + 10 * kMinuteMs);

  const int before = t.engine.passes;
  t.tray.choose("pause");
  EXPECT_FALSE(t.state().user_paused) << "pause during a timed pause ends it";
  EXPECT_FALSE(t.state().paused_until_ms.has_value());
  t.tray.choose("pause");
  EXPECT_TRUE(t.state().user_paused) << "then an open-ended pause";
  EXPECT_FALSE(t.state().paused_until_ms.has_value());
  EXPECT_EQ(t.engine.passes, before + 2);
  EXPECT_EQ(t.loop.pending(), 0u);
}

TEST(TrayMenuEvent, TimedPauses) {
  struct Case {
    std::string id;
    std::optional<std::uint64_t> minutes;  // none: resumes
  };
  // A leading plus is accepted, 5000 is cut to 1440 minutes, which is one day, and 0 means resume.
  const std::vector<Case> cases = {{"pause_for_15", 15},
                                   {"pause_for_120", 120},
                                   {"pause_for_+30", 30},
                                   {"pause_for_5000", 1440},
                                   {"pause_for_0", std::nullopt}};
  for (const Case& c : cases) {
    SetupApp t;
    setup_app(t.app, t.environment());
    // Starting paused makes the resume of "pause_for_0" show; from an unpaused state it would look
    // as if nothing had happened.
    t.set_pause(true, std::nullopt);
    const int before = t.engine.passes;
    // The handler takes its own clock reading, so the deadline is bracketed by one before and one
    // after. For 15 minutes it lies between earliest + 900,000 and latest + 900,000 ms.
    const std::uint64_t earliest = unix_now_ms();
    t.tray.choose(c.id);
    const std::uint64_t latest = unix_now_ms();
    const UnixHostState state = t.state();
    EXPECT_EQ(t.engine.passes, before + 1) << c.id;
    if (!c.minutes) {
      EXPECT_FALSE(state.user_paused) << c.id;
      EXPECT_FALSE(state.paused_until_ms.has_value()) << c.id;
      continue;
    }
    EXPECT_TRUE(state.user_paused) << c.id;
    ASSERT_TRUE(state.paused_until_ms.has_value()) << c.id;
    EXPECT_GE(*state.paused_until_ms, earliest + *c.minutes * kMinuteMs) << c.id;
    EXPECT_LE(*state.paused_until_ms, latest + *c.minutes * kMinuteMs) << c.id;
  }
}

TEST(TrayMenuEvent, InvalidIdsDoNothingAtAll) {
  // 4294967296 is one more than 32 bits can hold. Other ids have missing digits, a minus sign or
  // stray characters, and "Pause" and "opening" show that ids are matched whole and by case.
  for (const std::string id : {"pause_for_-5", "pause_for_4294967296", "pause_for_", "pause_for_+",
                               "pause_for_1x", "pause_for_ 5", "Pause", "opening", ""}) {
    SetupApp t;
    setup_app(t.app, t.environment());
    const std::uint64_t deadline = unix_now_ms() + kMinuteMs;
    // A timed pause is in place because an id taken by mistake would alter it: a toggle or resume
    // would clear the deadline and a new pause would move it.
    t.set_pause(true, deadline);
    const int before = t.engine.passes;
    t.tray.choose(id);
    EXPECT_EQ(t.engine.passes, before) << id;
    EXPECT_EQ(t.loop.pending(), 0u) << id;
    EXPECT_TRUE(t.state().user_paused) << id;
    EXPECT_EQ(t.state().paused_until_ms, deadline) << id;
    EXPECT_FALSE(t.loop.quit_status().has_value()) << id;
    EXPECT_TRUE(t.main_window().is_visible()) << id;
  }
}

TEST(TrayMenuEvent, PauseForTheLargestU32IsCappedAtADay) {
  SetupApp t;
  const std::uint64_t before = unix_now_ms();
  // The handler is called directly, so no tray has to be built. 4294967295 still parses, unlike
  // the value one higher, and is then cut to 1440 minutes, or 86,400,000 ms.
  on_tray_menu_event(t.app, t.host,
                     "pause_for_" + std::to_string(std::numeric_limits<std::uint32_t>::max()));
  ASSERT_TRUE(t.state().paused_until_ms.has_value());
  EXPECT_LE(*t.state().paused_until_ms, unix_now_ms() + 1440 * kMinuteMs);
  EXPECT_GE(*t.state().paused_until_ms, before + 1440 * kMinuteMs);
}

}  // namespace
}  // namespace lf
