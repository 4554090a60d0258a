/*
 * Pins how a command line picks the process role and whether the process is asked to exit at once.
 * One table drives asks_immediate_exit and choose_role with the same argument list, so a row
 * states both answers side by side and shows that neither depends on the other. A second test
 * fixes the name and the pair of flags that belong to each role.
 */
#include "startup/app_role.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

struct RoleCase {
  std::vector<std::string> args;
  // The role is checked even when this is true: `--engine /p:1` expects an exit and still Engine.
  bool exits;
  AppRole role;
};

TEST(AppRoleTest, ChoosesTheRoleOrAnImmediateExitFromTheWholeCommandLine) {
  const RoleCase cases[] = {
      {{"/opt/lumiframe"}, false, AppRole::Ui},
      // The immediate exit: exact "/p", or "/p:" and anything, in any position.
      {{"/opt/lumiframe", "/p:12345"}, true, AppRole::Ui},
      {{"/opt/lumiframe", "/p"}, true, AppRole::Ui},
      {{"/opt/lumiframe", "/p:"}, true, AppRole::Ui},
      {{"/p:7"}, true, AppRole::Ui},
      {{"/opt/lumiframe", "--engine", "/p:1"}, true, AppRole::Engine},
      {{"/opt/lumiframe", "/pause"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "/P"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "/P:1"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "/p1"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "x/p"}, false, AppRole::Ui},
      // Screensaver arguments win wherever they stand.
      {{"/opt/lumiframe", "--engine", "/s"}, false, AppRole::Screensaver},
      {{"/opt/lumiframe", "-s", "--engine"}, false, AppRole::Screensaver},
      {{"/opt/lumiframe", "--screensaver"}, false, AppRole::Screensaver},
      {{"/opt/lumiframe", "--minimized", "-s"}, false, AppRole::Screensaver},
      {{"/opt/lumiframe", "/s:123"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "/S"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "-S"}, false, AppRole::Ui},
      // Engine arguments, exact and case-sensitive.
      {{"/opt/lumiframe", "--minimized"}, false, AppRole::Engine},
      {{"/opt/lumiframe", "--engine"}, false, AppRole::Engine},
      {{"/opt/lumiframe", "--ENGINE"}, false, AppRole::Ui},
      {{"/opt/lumiframe", "--engine=1"}, false, AppRole::Ui},
      // The program path is an argument like any other.
      {{"--engine"}, false, AppRole::Engine},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args)
      joined += a + " ";
    // Both checks below are non-fatal and sit on the same lines for all rows, so this trace is
    // what tells which command line failed.
    SCOPED_TRACE(joined);
    EXPECT_EQ(asks_immediate_exit(c.args), c.exits);
    EXPECT_EQ(choose_role(c.args), c.role);
  }
}

TEST(AppRoleTest, NamesAndFlagsOfEachRole) {
  EXPECT_EQ(role_name(AppRole::Ui), "ui");
  EXPECT_EQ(role_name(AppRole::Engine), "engine");
  EXPECT_EQ(role_name(AppRole::Screensaver), "screensaver");
  // The parentheses around RoleFlags keep the comma inside its braces from being read as a macro
  // argument separator.
  EXPECT_EQ(role_flags(AppRole::Ui), (RoleFlags{.screensaver = false, .engine = false}));
  EXPECT_EQ(role_flags(AppRole::Engine), (RoleFlags{.screensaver = false, .engine = true}));
  EXPECT_EQ(role_flags(AppRole::Screensaver), (RoleFlags{.screensaver = true, .engine = false}));
}

}  // namespace
}  // namespace lf
