/*
 * Exercises crash reporting from the outside: reports are written into temporary folders, then
 * their file names and text are read back. Some tests call CrashReporter directly, with an
 * injected clock where names or times must be predictable, while others cover the text helpers and
 * the listing and clearing of logs. The hook tests run in a child process that installs the hook,
 * fails on purpose and leaves its files in the fixture's folder. The parent reads those files
 * after the child has ended, so parent and child must agree on the folder path.
 */
#include "startup/crash_reporter.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/codec.h"
#include "startup/thread_name.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using lf::testing::names_in;
using lf::testing::read_file;
using lf::testing::TempDir;
using lf::testing::write_file;

// The sum of days and nanoseconds is in nanoseconds, and system_clock may tick more coarsely, so
// the cast is needed to compile on such platforms. Digits below the clock's own tick are cut off
// there.
system_clock::time_point at(sys_days day, nanoseconds in_day) {
  return system_clock::time_point{
      duration_cast<system_clock::duration>(day.time_since_epoch() + in_day)};
}

// Each reading is one second after the one before, so every report gets its own file name.
std::function<system_clock::time_point()> ticking_clock(system_clock::time_point start) {
  // std::function needs a copyable callable and an atomic cannot be copied, so the counter sits
  // behind a shared_ptr. Copies of the clock therefore continue one sequence instead of each
  // restarting at `start`.
  auto readings = std::make_shared<std::atomic<int>>(0);
  return [start, readings] { return start + seconds(readings->fetch_add(1)); };
}

// Joining before returning lets callers capture locals by reference and read the results straight
// afterwards. A name set in `body` belongs to a thread that has then ended, so it does not affect
// the test's main thread.
template <class F>
void on_thread(F&& body) {
  std::thread thread(std::forward<F>(body));
  thread.join();
}

// The clock is read twice per report: the first reading names the file and the second fills
// TimeUTC. The readings here are 06:07:08.500 and 06:07:08.750, so the text must show .750. The
// nested folder does not exist beforehand, so reporting has to create it. The line break inside
// the message is written as it stands, without escaping.
TEST(CrashReporter, WritesTheReportTextAndFileName) {
  TempDir temp;
  const fs::path dir = temp.path() / "data" / "crashes";
  const sys_days day = 2024y / March / 5;
  std::vector<system_clock::time_point> readings = {at(day, 6h + 7min + 8s + 500ms),
                                                    at(day, 6h + 7min + 8s + 750ms)};
  CrashReporter reporter(CrashReporterOptions{
      .role = "engine",
      .crash_dir = dir,
      .clock =
          [&readings] {
            // Each call uses up one reading, and front() on an empty vector is undefined, so a
            // third clock read during this report would break the test.
            const auto next = readings.front();
            readings.erase(readings.begin());
            return next;
          },
  });

  on_thread([&] {
    set_thread_name("watcher");
    reporter.report(Panic{.message = "index out of range\nsecond line",
                          .location = "app/src/watcher.cpp:41:7"});
  });

  EXPECT_THAT(names_in(dir), ElementsAre("engine-crash-20240305-060708.log"));
  EXPECT_EQ(read_file(dir / "engine-crash-20240305-060708.log"),
            "Lumiframe Crash Report\n"
            "Role: engine\n"
            "Version: 1.1.13\n"
            "OS: linux (" +
                std::string(kBuildArch) +
                ")\n"
                "TimeUTC: 2024-03-05T06:07:08.750+00:00\n"
                "Thread: watcher\n"
                "Location: app/src/watcher.cpp:41:7\n"
                "Message: index out of range\nsecond line\n"
                "\n"
                "Backtrace:\n"
                "disabled backtrace\n");
}

// The folder is left uncreated here, so the report can succeed only if the injected step runs
// before the file is opened. The counter also shows that constructing the reporter and writing one
// report run the step once in total.
TEST(CrashReporter, PreparesTheFoldersThroughTheInjectedStep) {
  TempDir temp;
  const fs::path dir = temp.path() / "crashes";
  int prepared = 0;
  CrashReporter reporter(CrashReporterOptions{
      .role = "ui",
      .crash_dir = dir,
      .ensure_dirs =
          [&] {
            ++prepared;
            fs::create_directories(dir);
          },
  });
  reporter.report(Panic{.message = "x"});
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(crash_log_files(dir).size(), 1u);
}

// A regular file sits where the folder should be, so neither the folder nor a log inside it can be
// created. Reporting happens while something has already gone wrong, so this second failure must
// be swallowed and the file left as it was.
TEST(CrashReporter, IgnoresAFolderThatCannotBeCreated) {
  TempDir temp;
  write_file(temp.path() / "plain", "a file, not a folder");
  CrashReporter reporter(CrashReporterOptions{.role = "ui", .crash_dir = temp.path() / "plain"});
  reporter.report(Panic{.message = "x"});  // must neither throw nor crash
  EXPECT_EQ(read_file(temp.path() / "plain"), "a file, not a folder");
}

// The fixed clock gives both reports the same name, since names resolve to whole seconds. The
// later text overwrites the file rather than being appended or given a suffix.
TEST(CrashReporter, SameRoleWithinOneSecondReplacesTheEarlierReport) {
  TempDir temp;
  const auto moment = at(2024y / January / 1, 0s);
  CrashReporter reporter(CrashReporterOptions{
      .role = "ui", .crash_dir = temp.path(), .clock = [moment] { return moment; }});
  reporter.report(Panic{.message = "first"});
  reporter.report(Panic{.message = "second"});
  ASSERT_THAT(names_in(temp.path()), ElementsAre("ui-crash-20240101-000000.log"));
  EXPECT_THAT(read_file(temp.path() / "ui-crash-20240101-000000.log"),
              HasSubstr("Message: second\n"));
}

TEST(CrashReporter, CapturesABacktraceWhenEnabled) {
  TempDir temp;
  CrashReporter reporter(CrashReporterOptions{
      .role = "ui", .crash_dir = temp.path(), .backtrace = BacktraceCapture::Enabled});
  reporter.report(Panic{.message = "x"});
  const auto logs = crash_log_files(temp.path());
  ASSERT_EQ(logs.size(), 1u);
  const std::string text = read_file(logs[0]);
  // The search string is 12 characters long: a line break, the ten characters of "Backtrace:" and
  // another line break. Adding 12 therefore lands on the first frame, whose number is padded to
  // four columns.
  const std::string backtrace = text.substr(text.find("\nBacktrace:\n") + 12);
  EXPECT_THAT(backtrace, StartsWith("   0: "));
  EXPECT_THAT(backtrace, HasSubstr("\n   1: "));
  EXPECT_THAT(backtrace, Not(HasSubstr("disabled backtrace")));
}

// With more than 20 logs the ones that sort first go, whatever their age.
TEST(CrashReporter, KeepsTheTwentyLogsThatSortLast) {
  TempDir temp;
  std::set<std::string> before;
  for (int i = 0; i < 25; ++i) {
    const std::string role = i < 12 ? "screensaver" : "ui";
    const std::string name = role + "-crash-2023010" + std::to_string(i % 10) + "-0000" +
                             std::to_string(10 + i) + ".log";
    write_file(temp.path() / name, "old");
    before.insert(name);
  }
  // Neither file has the exact ".log" extension, so they do not count towards the limit and must
  // survive the clean-up.
  write_file(temp.path() / "notes.txt", "kept");
  write_file(temp.path() / "a.LOG", "kept");
  CrashReporter reporter(CrashReporterOptions{
      .role = "engine", .crash_dir = temp.path(), .clock = ticking_clock(at(2030y / May / 1, 0s))});

  // The new report makes 26 logs, six over the limit. "engine" sorts before "screensaver", which
  // sorts before "ui", so the new file goes together with the first five old names: those made
  // with i = 0, 10, 1, 11 and 2. `before` is a sorted set, so skipping five entries gives the
  // survivors.
  reporter.report(Panic{.message = "x"});

  // The new "engine" report sorts first of all and is among the six deleted.
  std::set<std::string> expected(std::next(before.begin(), 5), before.end());
  expected.insert({"notes.txt", "a.LOG"});
  EXPECT_EQ(names_in(temp.path()), expected);
}

// Nineteen old logs plus the new one make exactly twenty, which is still within the limit.
// Although "engine" sorts first, it stays because nothing needs to be removed.
TEST(CrashReporter, DeletesNothingAtTwentyLogs) {
  TempDir temp;
  for (int i = 0; i < 19; ++i) {
    write_file(temp.path() / ("ui-crash-20230101-0000" + std::to_string(10 + i) + ".log"), "");
  }
  CrashReporter reporter(CrashReporterOptions{.role = "engine", .crash_dir = temp.path()});
  reporter.report(Panic{.message = "x"});
  EXPECT_EQ(crash_log_files(temp.path()).size(), 20u);
}

// Fractions of a second are dropped, not rounded: 23:59:59.999 stays 235959 and does not roll over
// into the next day and year.
TEST(CrashFileName, IsRoleAndUtcSecondStamp) {
  EXPECT_EQ(crash_file_name("screensaver", at(1999y / December / 31, 23h + 59min + 59s + 999ms)),
            "screensaver-crash-19991231-235959.log");
  EXPECT_EQ(crash_file_name("ui", at(2024y / February / 9, 1h + 2min + 3s)),
            "ui-crash-20240209-010203.log");
}

TEST(ThreadName, FallsBackToMainOrUnnamed) {
  EXPECT_EQ(thread_name(), "main");
  std::string unnamed, named;
  // The unnamed thread runs before any name is set, and each lambda runs on a fresh thread. The
  // names are copied out because they have to be compared after those threads have ended.
  on_thread([&] { unnamed = thread_name(); });
  on_thread([&] {
    set_thread_name("ipc-worker");
    named = thread_name();
  });
  EXPECT_EQ(unnamed, "unnamed");
  EXPECT_EQ(named, "ipc-worker");
}

struct NotAnException {};

// Exceptions derived from std::exception give their what() text, and thrown strings give
// themselves. Any other payload, and a null exception_ptr, falls back to one fixed text, so a
// report has a message in these cases too.
TEST(PanicMessage, TakesTextPayloadsOnly) {
  const auto message_of = [](auto&& thrown) {
    try {
      // Throwing the parameter keeps its deduced type, so out_of_range is not sliced to a base
      // class. For "static text" the parameter is a reference to a char array, which decays to
      // const char* when thrown.
      throw thrown;
    } catch (...) {
      return panic_message(std::current_exception());
    }
  };
  EXPECT_EQ(message_of(std::runtime_error("disk on fire")), "disk on fire");
  EXPECT_EQ(message_of(std::out_of_range("index 7")), "index 7");
  EXPECT_EQ(message_of(std::string("owned text")), "owned text");
  EXPECT_EQ(message_of("static text"), "static text");
  EXPECT_EQ(message_of(42), "non-string panic payload");
  EXPECT_EQ(message_of(NotAnException{}), "non-string panic payload");
  EXPECT_EQ(panic_message(nullptr), "non-string panic payload");
}

TEST(LocationText, IsFileLineColumn) {
  // The expected line and column come from this same object, so the test does not depend on where
  // it stands in the file.
  const auto here = std::source_location::current();
  EXPECT_EQ(location_text(here), std::string(__FILE__) + ":" + std::to_string(here.line()) + ":" +
                                     std::to_string(here.column()));
  EXPECT_GT(here.column(), 0u);
}

TEST(BacktraceCapture, FollowsTheEnvironmentSwitch) {
  const char* saved = std::getenv("LUMIFRAME_BACKTRACE");
  // The value is copied because setenv and unsetenv may invalidate the pointer getenv returned.
  // Afterwards `saved` is tested only for null, which tells a variable that was unset from one
  // that was set to an empty text.
  const std::string saved_value = saved ? saved : "";
  struct Case {
    const char* value;  // nullptr: unset
    BacktraceCapture expected;
  };
  const Case cases[] = {{nullptr, BacktraceCapture::Disabled},
                        {"", BacktraceCapture::Disabled},
                        {"0", BacktraceCapture::Disabled},
                        {"1", BacktraceCapture::Enabled},
                        {"full", BacktraceCapture::Enabled}};
  for (const Case& c : cases) {
    if (c.value) {
      ::setenv("LUMIFRAME_BACKTRACE", c.value, 1);
    } else {
      ::unsetenv("LUMIFRAME_BACKTRACE");
    }
    // EXPECT rather than ASSERT lets the loop run on after a mismatch, so the restoring code below
    // is still reached and later tests see the original environment.
    EXPECT_EQ(backtrace_capture_from_environment(), c.expected) << (c.value ? c.value : "unset");
  }
  if (saved) {
    ::setenv("LUMIFRAME_BACKTRACE", saved_value.c_str(), 1);
  } else {
    ::unsetenv("LUMIFRAME_BACKTRACE");
  }
}

TEST(CrashLogFiles, TakesExactlyTheLogExtension) {
  TempDir temp;
  // The match is case-sensitive and looks at the last extension, so "c.log.txt" is out and
  // "f.g.log" is in. std::filesystem treats ".log" as a name without an extension, and "dlog" has
  // no dot at all.
  for (const char* name : {"a.log", "b.LOG", "c.log.txt", ".log", "dlog", "e.txt", "f.g.log"}) {
    write_file(temp.path() / name, "");
  }
  // Selection goes by name alone, so even a directory ending in ".log" is returned. Callers must
  // not assume that each path is a regular file.
  fs::create_directory(temp.path() / "folder.log");
  std::vector<std::string> names;
  for (const fs::path& path : crash_log_files(temp.path())) {
    EXPECT_EQ(path.parent_path(), temp.path());
    names.push_back(path.filename());
  }
  // Sorting makes the comparison independent of the order in which the folder was read.
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("a.log", "f.g.log", "folder.log"));
  EXPECT_TRUE(crash_log_files(temp.path() / "missing").empty());
}

TEST(CrashLogs, MissingOrEmptyFolderListsNothingAndClearsNothing) {
  TempDir temp;
  EXPECT_TRUE(list_crash_logs(temp.path() / "crashes").empty());
  EXPECT_EQ(clear_crash_logs(temp.path() / "crashes"), 0u);
  EXPECT_TRUE(list_crash_logs(temp.path()).empty());
  EXPECT_EQ(clear_crash_logs(temp.path()), 0u);
}

TEST(CrashLogs, ListsNewestFirstWithSizeAndEightLinePreview) {
  TempDir temp;
  CrashReporter reporter(CrashReporterOptions{
      .role = "ui", .crash_dir = temp.path(), .clock = ticking_clock(at(2024y / June / 1, 0s))});
  on_thread([&] {
    set_thread_name("pool");
    reporter.report(Panic{.message = "first line\nsecond line", .location = "a.cpp:1:2"});
  });
  // This checks how the preview splits lines: "\r\n" ends a line and becomes "\n", while a lone
  // "\r" stays inside its line. The result is "one", "two\rstill two" and an empty line, and
  // joining them leaves a single "\n" at the end.
  write_file(temp.path() / "engine-crash-20990101-000000.log", "one\r\ntwo\rstill two\n\n");
  // The byte 0xff cannot occur in UTF-8. Such a log is still listed with its real size of 12
  // bytes, but its preview is empty.
  write_file(temp.path() / "ui-crash-20200101-000000.log", "bad \xff utf-8\n");
  write_file(temp.path() / "readme.txt", "not a log");

  const std::vector<CrashLogEntry> entries = list_crash_logs(temp.path());

  // The order is descending by file name, not by modification time or by the date alone. "ui"
  // sorts after "engine", so even a ui log from 2020 comes before an engine log stamped 2099.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].fileName, "ui-crash-20240601-000000.log");
  EXPECT_EQ(entries[0].path, (temp.path() / "ui-crash-20240601-000000.log").string());
  EXPECT_EQ(entries[0].sizeBytes, fs::file_size(entries[0].path));
  // The message's first line is the eighth line of the report, so "second line" is cut off. The
  // preview ends without a line break. TimeUTC is one second past the file name because it comes
  // from the second clock reading.
  EXPECT_EQ(entries[0].preview,
            "Lumiframe Crash Report\nRole: ui\nVersion: 1.1.13\nOS: linux (" +
                std::string(kBuildArch) +
                ")\nTimeUTC: 2024-06-01T00:00:01+00:00\nThread: pool\nLocation: a.cpp:1:2\n"
                "Message: first line");
  EXPECT_EQ(entries[1].fileName, "ui-crash-20200101-000000.log");
  EXPECT_EQ(entries[1].preview, "");
  EXPECT_EQ(entries[1].sizeBytes, 12u);
  EXPECT_EQ(entries[2].fileName, "engine-crash-20990101-000000.log");
  EXPECT_EQ(entries[2].preview, "one\ntwo\rstill two\n");
}

// The interface reads these keys by name, and the line break in the preview must come out as the
// two characters \n within the JSON string.
TEST(CrashLogs, EntryJsonHasItsKeysInOrder) {
  const CrashLogEntry entry{.fileName = "ui-crash-20240601-000000.log",
                            .path = "/d/crashes/ui-crash-20240601-000000.log",
                            .sizeBytes = 321,
                            .preview = "Lumiframe Crash Report\nRole: ui"};
  EXPECT_EQ(*json::to_text(std::vector<CrashLogEntry>{entry}, json::Layout::Compact),
            R"([{"fileName":"ui-crash-20240601-000000.log",)"
            R"("path":"/d/crashes/ui-crash-20240601-000000.log","sizeBytes":321,)"
            R"("preview":"Lumiframe Crash Report\nRole: ui"}])");
}

TEST(CrashLogs, ClearDeletesOnlyLogsAndCountsThem) {
  TempDir temp;
  for (const char* name : {"ui-crash-1.log", "engine-crash-2.log", "keep.txt", "keep.LOG"}) {
    write_file(temp.path() / name, "x");
  }
  // The count covers deleted logs alone, so the two kept files do not add to it, and a second run
  // finds nothing left to delete.
  EXPECT_EQ(clear_crash_logs(temp.path()), 2u);
  EXPECT_EQ(names_in(temp.path()), (std::set<std::string>{"keep.txt", "keep.LOG"}));
  EXPECT_EQ(clear_crash_logs(temp.path()), 0u);
}

// kFatalLine is worked out as two lines above its own definition, which must be the line of the
// fatal_error call. Adding or removing a line between the call and the constant breaks the
// location test, so keep the three lines together.
[[noreturn]] void fail_at_known_line() {
  fatal_error("error while running Lumiframe");
}
constexpr int kFatalLine = __LINE__ - 2;

// The hook changes process-wide state, so each case runs in a death-test child.
class CrashHook : public ::testing::Test {
 protected:
  // The clock ticks so that several reports from one child get different file names. Each call
  // builds a new clock that starts again at midnight.
  CrashReporterOptions options() {
    return CrashReporterOptions{.role = "engine",
                                .crash_dir = temp_.path(),
                                .clock = ticking_clock(at(2024y / July / 1, 0s))};
  }
  // The texts come in the order crash_log_files returns them, so tests with more than one report
  // should not rely on their positions.
  std::vector<std::string> reports() {
    std::vector<std::string> texts;
    for (const fs::path& path : crash_log_files(temp_.path()))
      texts.push_back(read_file(path));
    return texts;
  }
  TempDir temp_;
};

// run_thread_top gives the thread its name, which then appears in the report. The pattern is what
// libstdc++'s terminate handler prints for an uncaught exception, so the hook must still let that
// output happen after writing the report. One file proves that the exception is not reported again
// on the way to termination.
TEST_F(CrashHook, EscapedThreadExceptionIsReportedOnceThenTerminates) {
  EXPECT_DEATH(
      {
        install_crash_hook(CrashReporter(options()));
        std::thread worker(
            [] { run_thread_top("share-accept", [] { throw std::runtime_error("boom"); }); });
        worker.join();
      },
      "what\\(\\): +boom");
  const auto texts = reports();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_THAT(texts[0], HasSubstr("\nThread: share-accept\nLocation: unknown\nMessage: boom\n"));
}

// No exception is active here, so the hook has to supply a message of its own instead of reading
// one from a payload.
TEST_F(CrashHook, PlainTerminateIsReported) {
  EXPECT_DEATH(
      {
        install_crash_hook(CrashReporter(options()));
        std::terminate();
      },
      "");
  const auto texts = reports();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_THAT(texts[0], HasSubstr("\nThread: main\nLocation: unknown\n"
                                  "Message: terminate called without an active exception\n"));
}

// The thread is started without run_thread_top, so the hook alone catches the failure and the
// thread has no name to report.
TEST_F(CrashHook, NonTextPayloadIsNamedAsSuch) {
  EXPECT_DEATH(
      {
        install_crash_hook(CrashReporter(options()));
        std::thread worker([] { throw 7; });
        worker.join();
      },
      "");
  const auto texts = reports();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_THAT(texts[0], HasSubstr("\nThread: unnamed\nLocation: unknown\n"
                                  "Message: non-string panic payload\n"));
}

TEST_F(CrashHook, FatalErrorReportsItsLocationAndExitsWith101) {
  EXPECT_EXIT(
      {
        install_crash_hook(CrashReporter(options()));
        fail_at_known_line();
      },
      ::testing::ExitedWithCode(101), "error while running Lumiframe");
  const auto texts = reports();
  ASSERT_EQ(texts.size(), 1u);
  // The report must name the caller of fatal_error, not a line inside it. The check stops after
  // the colon because the column is not fixed here.
  EXPECT_THAT(texts[0], HasSubstr("\nLocation: " + std::string(__FILE__) + ":" +
                                  std::to_string(kFatalLine) + ":"));
  EXPECT_THAT(texts[0], HasSubstr("\nMessage: error while running Lumiframe\n"));
}

// A command's work that throws is reported, and the command layer goes on to reply an error.
TEST_F(CrashHook, ReportExceptionWritesOneReportPerException) {
  EXPECT_EXIT(
      {
        install_crash_hook(CrashReporter(options()));
        for (int i = 0; i < 2; ++i) {
          try {
            throw std::runtime_error("work " + std::to_string(i));
          } catch (...) {
            // Reporting the same exception twice must leave one file, so four calls give two
            // reports. The second exception may reuse the memory of the first, which has been
            // freed by then, yet it still has to count as new.
            report_exception(std::current_exception());
            report_exception(std::current_exception());
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const auto texts = reports();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(texts[0] + texts[1], HasSubstr("Message: work 0\n"));
  EXPECT_THAT(texts[0] + texts[1], HasSubstr("Message: work 1\n"));
}

}  // namespace
}  // namespace lf
