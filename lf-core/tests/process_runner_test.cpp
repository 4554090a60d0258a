/*
 * Starts real programs through run_process and checks how they ended, what they wrote and what
 * they left behind. A result that holds no value means the program could not be found or started;
 * a non-zero exit, a signal or a timeout is still a result, told apart by its end. Most scripts go
 * through the shell helper, while lookup is also tested directly with find_program. Later tests
 * look for side effects: surviving processes and leaked descriptors.
 */
#include "util/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
using End = ProcessResult::End;

// The default of ten seconds bounds a script that hangs; tests of the deadline pass a shorter one.
ProcessRequest shell(std::string script, std::chrono::milliseconds timeout = 10s) {
  return ProcessRequest{
      .program = "/bin/sh", .args = {"-c", std::move(script)}, .timeout = timeout};
}

TEST(ProcessRunner, ExitStatusAndSeparateOutputs) {
  struct Case {
    std::string script;
    End end;
    int exit_code;
    int signal;
    std::string out;
    std::string err;
  };
  // $$ is the shell's own pid, so the third script kills itself after its output is written. Its
  // exit_code stays 0, which is why succeeded() has to look at the end as well as the code.
  const std::vector<Case> cases = {
      {"printf 'a b\\n'; printf oops >&2", End::Exited, 0, 0, "a b\n", "oops"},
      {"exit 3", End::Exited, 3, 0, "", ""},
      {"echo partial; kill -TERM $$", End::Signalled, 0, SIGTERM, "partial\n", ""},
      // Input comes from /dev/null, so a reader sees its end at once.
      {"cat; echo done", End::Exited, 0, 0, "done\n", ""},
  };
  for (const Case& c : cases) {
    auto result = run_process(shell(c.script));
    ASSERT_TRUE(result) << c.script << ": " << result.error();
    EXPECT_EQ(result->end, c.end) << c.script;
    EXPECT_EQ(result->exit_code, c.exit_code) << c.script;
    EXPECT_EQ(result->signal, c.signal) << c.script;
    EXPECT_EQ(result->out, c.out) << c.script;
    EXPECT_EQ(result->err, c.err) << c.script;
    EXPECT_EQ(result->succeeded(), c.end == End::Exited && c.exit_code == 0) << c.script;
  }
}

TEST(ProcessRunner, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const std::vector<std::string> args = {"$HOME", "a b", "; rm -rf /", "*", "", "'\""};
  // printf repeats its format until the arguments run out, so a single [%s] puts brackets around
  // each one and the empty argument still shows as []. A shell in between would expand $HOME and *
  // or split at the semicolon.
  ProcessRequest request{.program = "printf", .args = {"[%s]"}};
  request.args.insert(request.args.end(), args.begin(), args.end());
  auto echoed = run_process(request);
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_EQ(echoed->out, "[$HOME][a b][; rm -rf /][*][]['\"]");
}

TEST(ProcessRunner, LargeOutputIsDrainedAndCutAtTheLimit) {
  // More than a pipe holds on both streams at once: a runner that reads one stream to its end
  // before the other would deadlock here.
  ProcessRequest request = shell("head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2; exit 0");
  // The limit applies to each stream separately, and exceeding it is no failure: 300000 bytes are
  // cut to 1000 on both and the run still succeeds.
  request.output_limit = 1000;
  auto result = run_process(request);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result->succeeded());
  EXPECT_EQ(result->out.size(), 1000u);
  EXPECT_EQ(result->err.size(), 1000u);
}

// Whether the process runs (a zombie that nobody reaped has ended).
bool process_runs(const std::string& pid) {
  const std::string stat = testing::read_file("/proc/" + pid + "/stat");
  // The state letter follows the command name in parentheses. That name may itself contain ") ",
  // so the search runs from the end. Text without the marker counts as a process that is gone.
  const std::size_t state = stat.rfind(") ");
  return state != std::string::npos && stat.compare(state + 2, 1, "Z") != 0;
}

TEST(ProcessRunner, KillsAtTheDeadlineWithWhatItStarted) {
  testing::TempDir temp;
  const auto pid_file = temp / "grandchild.pid";
  // The grandchild keeps the output pipe open; the kill must reach it too.
  const std::string script = "echo started; sleep 30 & echo $! > '" + pid_file.string() + "'; wait";
  const auto started = std::chrono::steady_clock::now();
  auto result = run_process(shell(script, 300ms));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->end, End::TimedOut);
  EXPECT_FALSE(result->succeeded());
  EXPECT_EQ(result->out, "started\n");
  // A runner that waited for the pipe to close would sit through the 30 second sleep and miss this
  // bound.
  EXPECT_LT(took, 10s);

  std::string grandchild = testing::read_file(pid_file);
  // echo ends the pid with a newline, which must go before the pid becomes part of a /proc path.
  while (!grandchild.empty() && grandchild.back() == '\n')
    grandchild.pop_back();
  ASSERT_FALSE(grandchild.empty());
  // A killed process does not vanish at once, so it gets up to 200 waits of 10 ms, about two
  // seconds, to disappear or become a zombie.
  for (int i = 0; i < 200 && process_runs(grandchild); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(process_runs(grandchild));
}

TEST(ProcessRunner, ExitedChildKeepsItsStatusWhenAGrandchildHoldsThePipe) {
  // The shell exits with 4 at once, but the sleep inherits its output pipes and holds them past
  // the 300 ms deadline. The child's own status must win over the timeout.
  auto result = run_process(shell("sleep 30 & exit 4", 300ms));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->end, End::Exited);
  EXPECT_EQ(result->exit_code, 4);
}

TEST(ProcessRunner, MissingOrUnstartableProgramIsAnError) {
  testing::TempDir temp;
  testing::write_file(temp / "not-executable", "#!/bin/sh\n");
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  testing::write_file(temp / "bad-format",
                      "\x7f"
                      "ELFjunk");
  // With the execute bit set the file passes the lookup and fails only when it is started, hence
  // the different error text.
  std::filesystem::permissions(temp / "bad-format", std::filesystem::perms::owner_all);
  struct Case {
    ProcessRequest request;
    std::string error_start;
  };
  // A name without a slash is searched for, and one with a slash is used as a path. An empty
  // search path, or one made of empty entries, finds no sh, so there is no fallback to a default
  // path.
  const std::vector<Case> cases = {
      {{.program = "lf-no-such-program"}, "lf-no-such-program: not found in the search path"},
      {{.program = (temp / "missing").string()}, (temp / "missing").string() + ": not found"},
      {{.program = (temp / "not-executable").string()}, (temp / "not-executable").string()},
      {{.program = ""}, ": not found"},
      {{.program = "sh", .search_path = ""}, "sh: not found"},
      {{.program = "sh", .search_path = "::"}, "sh: not found"},
      {{.program = (temp / "bad-format").string()},
       "cannot start " + (temp / "bad-format").string()},
  };
  for (const Case& c : cases) {
    auto result = run_process(c.request);
    ASSERT_FALSE(result) << c.request.program;
    // rfind with position 0 can match only at the start, so this is a prefix test and leaves the
    // rest of the message open.
    EXPECT_EQ(result.error().rfind(c.error_start, 0), 0u) << result.error();
  }
}

TEST(ProcessRunner, SearchPathLookup) {
  testing::TempDir temp;
  testing::write_file(temp / "a" / "tool", "#!/bin/sh\necho from-a\n");
  testing::write_file(temp / "b" / "tool", "#!/bin/sh\necho from-b\n");
  testing::write_file(temp / "plain" / "tool", "not executable");
  std::filesystem::create_directories(temp / "dir" / "tool");
  for (const char* folder : {"a", "b"}) {
    std::filesystem::permissions(temp / folder / "tool", std::filesystem::perms::owner_all);
  }
  const std::string a = (temp / "a").string();
  const std::string b = (temp / "b").string();
  const std::string plain = (temp / "plain").string();
  const std::string dir = (temp / "dir").string();

  // The plain file and the folder named tool are both passed over, as is the empty entry, and b
  // wins because it comes before a.
  EXPECT_EQ(find_program("tool", plain + ":" + dir + "::" + b + ":" + a), b + "/tool");
  // A trailing slash on an entry must not produce a double slash in the result.
  EXPECT_EQ(find_program("tool", a + "/:" + b), a + "/tool");
  EXPECT_EQ(find_program("tool", plain), std::nullopt);
  EXPECT_EQ(find_program("a/tool", b), std::nullopt) << "a relative path is not searched";

  auto result = run_process(ProcessRequest{.program = "tool", .search_path = a + ":" + b});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "from-a\n");
}

TEST(ProcessRunner, LeavesNoDescriptorOpen) {
  // open returns the lowest free number. If this were 5 and a run left one descriptor open, that
  // one would hold 5 and the second probe would get 6.
  const int before = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(before, 0);
  ::close(before);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(run_process(shell("echo x; exit 1")));
  const int after = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(after, before) << "the lowest free descriptor is the same";
  ::close(after);
}

TEST(ProcessRunner, ChildInheritsOnlyItsThreeStreams) {
  // Without O_CLOEXEC the descriptor survives exec unless the runner closes it. Its number joins
  // the loop below, so a leak would print a fourth "open".
  const int extra = ::open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(extra, 0);
  const std::string fd = std::to_string(extra);
  auto result = run_process(
      shell("for fd in 0 1 2 " + fd + "; do test -e /proc/self/fd/$fd && printf 'open '; done"));
  ::close(extra);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "open open open ");
}

}  // namespace
}  // namespace lf
