/*
 * Checks which window appearance each UI theme maps to and where that appearance ends up. Applying
 * a theme through the app takes effect only once the test loop runs its pending work, and it
 * reaches the main window alone. Setting it directly on a window system without a main window
 * leaves the other windows untouched.
 */
#include "desktop/window_theme.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::TestApp;
using lf::testing::window_spec;

TEST(WindowTheme, MapsEveryThemeToAnAppearance) {
  EXPECT_EQ(window_appearance(UiTheme::Dark), platform::Appearance::Dark);
  EXPECT_EQ(window_appearance(UiTheme::Light), platform::Appearance::Light);
  EXPECT_EQ(window_appearance(UiTheme::Eyecare), platform::Appearance::Light);
  EXPECT_EQ(window_appearance(UiTheme::System), std::nullopt);
}

TEST(WindowTheme, AppliesToTheMainWindowOnlyOnTheMainThread) {
  TestApp t;
  auto* wallpaper =
      t.windows.create_window(window_spec("wallpaper-1", platform::WindowKind::Wallpaper));
  apply_window_theme(t.app, UiTheme::Dark);
  EXPECT_FALSE(t.main_window().appearance_set());
  t.loop.run_pending();
  EXPECT_EQ(t.main_window().appearance(), platform::Appearance::Dark);
  EXPECT_FALSE(t.windows.find(wallpaper->label())->appearance_set());

  apply_window_theme(t.app, UiTheme::System);
  t.loop.run_pending();
  // Set to nullopt differs from never set: System has to reach the window too, or the Dark applied
  // earlier would stay.
  EXPECT_TRUE(t.main_window().appearance_set());
  EXPECT_EQ(t.main_window().appearance(), std::nullopt) << "back to following the system";
}

TEST(WindowTheme, WithoutAMainWindowNothingHappens) {
  platform::headless::HeadlessWindowSystem windows;
  windows.create_window(window_spec("other"));
  set_main_window_theme(windows, UiTheme::Light);
  EXPECT_FALSE(windows.find("other")->appearance_set());
}

}  // namespace
}  // namespace lf
