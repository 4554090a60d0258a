/*
 * Checks how the home, data, config and runtime folders are chosen from a UserEnvironment, first
 * with values given in the test and then with the variables of the process. The lookup functions
 * take the environment as an argument, so the table runs without touching the process.
 * ScopedVariable changes real variables for the second test and puts them back at its end.
 */
#include "util/user_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lf {
namespace {

namespace fs = std::filesystem;
using std::nullopt;

TEST(UserDirs, EachFolderFollowsItsVariableThenTheHomeFolder) {
  struct Case {
    const char* name;
    UserEnvironment environment;
    std::optional<fs::path> home, data, config, runtime;
  };
  // Data and config take an absolute variable as it is and treat a relative or empty one as unset:
  // "rel/data" with home /h gives /h/.local/share. The runtime folder has no fallback under home,
  // yet it accepts a relative value, so "rel/run" comes back unchanged. Members left out of an
  // initialiser are unset.
  const Case cases[] = {
      {"every variable absolute",
       {.xdg_data_home = "/x/data",
        .xdg_config_home = "/x/cfg",
        .xdg_runtime_dir = "/run/user/7",
        .home = "/h",
        .account_home = "/acct"},
       "/h",
       "/x/data",
       "/x/cfg",
       "/run/user/7"},
      {"home only", {.home = "/h"}, "/h", "/h/.local/share", "/h/.config", nullopt},
      {"relative variables",
       {.xdg_data_home = "rel/data",
        .xdg_config_home = "rel/cfg",
        .xdg_runtime_dir = "rel/run",
        .home = "/h"},
       "/h",
       "/h/.local/share",
       "/h/.config",
       "rel/run"},
      {"empty variables",
       {.xdg_data_home = "", .xdg_config_home = "", .xdg_runtime_dir = "", .home = "/h"},
       "/h",
       "/h/.local/share",
       "/h/.config",
       nullopt},
      {"empty home falls back to the account",
       {.home = "", .account_home = "/acct"},
       "/acct",
       "/acct/.local/share",
       "/acct/.config",
       nullopt},
      {"unset home falls back to the account",
       {.account_home = "/acct"},
       "/acct",
       "/acct/.local/share",
       "/acct/.config",
       nullopt},
      {"absolute variables need no home",
       {.xdg_data_home = "/x/data", .xdg_config_home = "/x/cfg", .xdg_runtime_dir = "/run/u"},
       nullopt,
       "/x/data",
       "/x/cfg",
       "/run/u"},
      {"no home at all",
       {.xdg_data_home = "rel", .home = "", .account_home = ""},
       nullopt,
       nullopt,
       nullopt,
       nullopt},
      {"nothing", {}, nullopt, nullopt, nullopt, nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(home_dir(c.environment), c.home) << c.name;
    EXPECT_EQ(data_home_dir(c.environment), c.data) << c.name;
    EXPECT_EQ(config_home_dir(c.environment), c.config) << c.name;
    EXPECT_EQ(runtime_dir(c.environment), c.runtime) << c.name;
  }
}

// Sets or clears a variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv or unsetenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset is unset again instead of becoming an empty string.
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  // A copy would restore the old value a second time.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Held as a pointer, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDirs, ProcessFormReadsTheVariables) {
  const ScopedVariable config("XDG_CONFIG_HOME", "/from/the/process");
  const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
  const ScopedVariable home("HOME", "/home/of/the/test");
  const UserEnvironment environment = UserEnvironment::of_process();
  EXPECT_EQ(environment.xdg_config_home, "/from/the/process");
  EXPECT_EQ(environment.xdg_runtime_dir, nullopt);
  EXPECT_EQ(environment.home, "/home/of/the/test");
  EXPECT_EQ(config_home_dir(environment), fs::path("/from/the/process"));
  EXPECT_EQ(home_dir(environment), fs::path("/home/of/the/test"));
}

}  // namespace
}  // namespace lf
