/*
 * Checks how the autostart entry is located, written, removed and finally launched. The first
 * tests take the parts alone: the path chosen from a user environment, the quoting of a program
 * path, and the full entry text. The SetAutostart fixture then supplies a temporary entry path, a
 * fixed executable and a recording callback, so set_autostart runs without touching the real login
 * session. Its cases rest on one order: the entry file changes first and the setting is recorded
 * afterwards. The last test has gio launch a written entry and compares the arguments the program
 * received.
 */
#include "desktop/autostart.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

extern char** environ;

namespace lf {
namespace {

namespace fs = std::filesystem;

using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

TEST(AutostartEntryPath, FollowsXdgConfigHomeThenHomeThenAccount) {
  struct Case {
    UserEnvironment environment;
    std::optional<fs::path> expected;
  };
  const fs::path tail = fs::path("autostart") / "cn.oxta.lumiframe.desktop";
  // A relative XDG value counts as unset: "relative/cfg" with home "/h" gives "/h/.config", and
  // with no home either the result is empty rather than a path relative to the working directory.
  const Case cases[] = {
      {{.xdg_config_home = "/x/cfg", .home = "/h", .account_home = "/acct"}, "/x/cfg" / tail},
      {{.xdg_config_home = "/x/cfg"}, "/x/cfg" / tail},
      {{.home = "/h", .account_home = "/acct"}, "/h/.config" / tail},
      {{.xdg_config_home = "relative/cfg", .home = "/h"}, "/h/.config" / tail},
      {{.account_home = "/acct"}, "/acct/.config" / tail},
      {{.xdg_config_home = "relative/cfg"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(autostart_entry_path(c.environment), c.expected)
        << c.environment.xdg_config_home.value_or("") << " | " << c.environment.home.value_or("")
        << " | " << c.environment.account_home.value_or("");
  }
}

TEST(DesktopExecArgument, QuotesAndEscapesThePath) {
  struct Case {
    std::string path;
    std::string argument;
  };
  // Two layers of escaping add up here. Quoting the argument puts a backslash before a double
  // quote, and the entry file's own string escaping then doubles that backslash, so one quote is
  // written with two in front. A backslash grows to two and then four, which is why the path with
  // backslash and quote carries six. A percent sign is doubled because Exec reads a single one as
  // the start of a field code. Newline and tab become backslash sequences, and the invalid UTF-8
  // byte 0xff becomes U+FFFD.
  const Case cases[] = {
      {"/usr/bin/lumiframe", R"("/usr/bin/lumiframe")"},
      {"/opt/My App/lumiframe", R"("/opt/My App/lumiframe")"},
      {R"(/a"b)", R"("/a\\"b")"},
      {"/a$b", R"("/a\\$b")"},
      {"/a`b", R"("/a\\`b")"},
      {R"(/a\b)", R"("/a\\\\b")"},
      {R"(/a\"b)", R"("/a\\\\\\"b")"},
      {"/a%b", R"("/a%%b")"},
      {"/a&b", R"("/a&b")"},
      {"/a'b;c|d", R"("/a'b;c|d")"},
      {"/a\nb\tc", R"("/a\nb\tc")"},
      {"/caf\xc3\xa9/lf", "\"/caf\xc3\xa9/lf\""},
      {"/a\xff"
       "b",
       "\"/a\xef\xbf\xbd"
       "b\""},
      {R"(/opt/A "B" $C 100% & D\E/lf)", R"("/opt/A \\"B\\" \\$C 100%% & D\\\\E/lf")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop_exec_argument(c.path), c.argument) << c.path;
}

TEST(AutostartEntryText, IsAMinimalAutostartEntry) {
  EXPECT_EQ(autostart_entry_text("/opt/Lumi Frame/bin/lumiframe"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Lumiframe\n"
            "Exec=\"/opt/Lumi Frame/bin/lumiframe\" --engine\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n");
}

TEST(RunningExecutablePath, IsThisTestBinary) {
  const auto path = running_executable_path();
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(path->is_absolute());
  // Equivalence compares the files themselves, so a path spelled through a symlink would still
  // pass.
  EXPECT_TRUE(fs::equivalent(*path, "/proc/self/exe"));
}

class SetAutostart : public ::testing::Test {
 protected:
  // The recording callback captures this and reads record_error_ when called, so a test may set
  // the error before or after building the options. It logs the value before checking the error,
  // so recorded_ also counts recordings that fail.
  AutostartOptions options() {
    return AutostartOptions{
        .entry_path = entry_,
        .executable_path = [] { return Expected<fs::path, std::string>("/opt/lf/lumiframe"); },
        .record_setting = [this](bool enabled) -> Expected<void, std::string> {
          recorded_.push_back(enabled);
          if (record_error_) return unexpected(*record_error_);
          return {};
        },
    };
  }

  TempDir temp_;
  // Built from temp_, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path entry_ = temp_.path() / "config" / "autostart" / "cn.oxta.lumiframe.desktop";
  std::vector<bool> recorded_;
  std::optional<std::string> record_error_;
};

TEST_F(SetAutostart, EnablingTwiceRewritesTheSameEntry) {
  const std::string expected = autostart_entry_text("/opt/lf/lumiframe");
  ASSERT_TRUE(set_autostart(true, options()));
  EXPECT_EQ(read_file(entry_), expected);
  EXPECT_TRUE(autostart_installed(entry_));

  // Stale contents show that the second enabling rewrites the file instead of accepting one that
  // already exists.
  write_file(entry_, "stale");
  ASSERT_TRUE(set_autostart(true, options()));
  EXPECT_EQ(read_file(entry_), expected);
  EXPECT_EQ(recorded_, (std::vector<bool>{true, true}));
}

TEST_F(SetAutostart, DisablingTwiceSucceedsBothTimes) {
  ASSERT_TRUE(set_autostart(true, options()));
  ASSERT_TRUE(set_autostart(false, options()));
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_FALSE(autostart_installed(entry_));
  // The entry is already gone, yet the call succeeds and still records false.
  ASSERT_TRUE(set_autostart(false, options()));
  EXPECT_EQ(recorded_, (std::vector<bool>{true, false, false}));
}

TEST_F(SetAutostart, WithoutAHomeFolderNothingHappens) {
  AutostartOptions no_home = options();
  no_home.entry_path = std::nullopt;
  for (const bool enabled : {true, false}) {
    const auto result = set_autostart(enabled, no_home);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "无法定位用户目录");
  }
  EXPECT_TRUE(recorded_.empty());
  EXPECT_FALSE(autostart_installed(std::nullopt));
}

TEST_F(SetAutostart, ReportsEachFailureWithItsText) {
  // A regular file where a parent folder is needed makes the first case fail before the entry can
  // be written.
  write_file(temp_.path() / "plain", "");
  struct Case {
    std::string name;
    fs::path entry;
    bool executable_fails;
    std::string error;
  };
  // Here the parent folder exists and the entry's own path is a folder, so the failure comes from
  // the write itself and carries the write prefix.
  fs::create_directories(temp_.path() / "taken" / "cn.oxta.lumiframe.desktop");
  const Case cases[] = {
      {"parent under a file", temp_.path() / "plain" / "autostart" / "e.desktop", false,
       "Not a directory"},
      {"no executable", entry_, true, "No such file or directory"},
      {"entry is a folder", temp_.path() / "taken" / "cn.oxta.lumiframe.desktop", false,
       "写入开机自启配置失败: Is a directory"},
  };
  for (const Case& c : cases) {
    AutostartOptions failing = options();
    failing.entry_path = c.entry;
    if (c.executable_fails) {
      failing.executable_path = [] {
        return Expected<fs::path, std::string>(
            unexpected(std::string("No such file or directory")));
      };
    }
    const auto result = set_autostart(true, failing);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
  }
  EXPECT_TRUE(recorded_.empty());
  EXPECT_FALSE(fs::exists(entry_));
}

TEST_F(SetAutostart, FailedRecordingKeepsTheEntryChange) {
  record_error_ = "配置文件被占用";
  const auto enabled = set_autostart(true, options());
  ASSERT_FALSE(enabled);
  EXPECT_EQ(enabled.error(), "保存自启配置失败: 配置文件被占用");
  // The entry stays although the call reported an error. The change is not rolled back, so the
  // entry and the stored setting can differ afterwards.
  EXPECT_TRUE(autostart_installed(entry_));

  const auto disabled = set_autostart(false, options());
  ASSERT_FALSE(disabled);
  EXPECT_EQ(disabled.error(), "保存自启配置失败: 配置文件被占用");
  EXPECT_FALSE(autostart_installed(entry_));
}

TEST_F(SetAutostart, AnEntryThatCannotBeRemovedIsNoError) {
  fs::create_directories(entry_);  // a folder: removing it as a file fails
  ASSERT_TRUE(set_autostart(false, options()));
  // The leftover folder does not stop the setting from being recorded as off.
  EXPECT_EQ(recorded_, (std::vector<bool>{false}));
}

// GLib reads the entry the way a desktop session's autostart does: the program must start
// with exactly its own path and "--engine".
TEST(AutostartEntry, StartsTheProgramWithItsPathAndEngine) {
  const fs::path gio = "/usr/bin/gio";
  if (!fs::exists(gio)) GTEST_SKIP() << "gio is not installed";
  TempDir temp;
  const fs::path folder = temp.path() / R"(My "Apps" $HOME & `x` \" \ 'q')";
  fs::create_directories(folder);
  const fs::path program = folder / "lumiframe";
  const fs::path argv_file = temp.path() / "argv.txt";
  // The script prints its argument count, its own path and then its arguments. It writes to a
  // temporary name and renames that file, so the poll below cannot find half-written output. The
  // output path stands inside single quotes and must contain none, which holds only because it
  // lies outside the oddly named folder.
  write_file(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$0\" \"$@\" > '" + argv_file.string() +
                          ".tmp' && mv '" + argv_file.string() + ".tmp' '" + argv_file.string() +
                          "'\n");
  fs::permissions(program, fs::perms::owner_all);
  const fs::path entry = temp.path() / "autostart" / "cn.oxta.lumiframe.desktop";
  ASSERT_TRUE(set_autostart(
      true,
      AutostartOptions{.entry_path = entry,
                       .executable_path = [&] { return Expected<fs::path, std::string>(program); },
                       .record_setting = [](bool) -> Expected<void, std::string> { return {}; }}));

  const std::string entry_text = entry.string();
  // posix_spawn takes non-const pointers, hence the casts. The strings behind them must outlive
  // the call, and the null ends the list.
  std::vector<char*> argv = {const_cast<char*>(gio.c_str()), const_cast<char*>("launch"),
                             const_cast<char*>(entry_text.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, gio.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(entry);

  // The exit of gio does not show that the script has finished, so its output is awaited
  // separately, for at most ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(argv_file) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The count of 1 leaves out the program's own name, so "--engine" must be the sole argument.
  EXPECT_EQ(read_file(argv_file), "1\n" + program.string() + "\n--engine\n");
}

}  // namespace
}  // namespace lf
