/*
 * Runs a program without a shell, collects its two output streams and reports how it ended, all
 * under one deadline. run_process resolves the path, makes the pipes, spawns the child in its own
 * process group, and then reads until both streams close before it waits for the exit. If either
 * step runs out of time, the whole group is killed and the child reaped. Failures before the child
 * runs come back as error text; whatever happens afterwards is told by ProcessResult.
 */
#include "util/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "util/os_error.h"
#include "util/unique_fd.h"

extern char** environ;

namespace lf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";
constexpr auto kExitPollInterval = std::chrono::milliseconds(5);

// The regular-file test is needed because a folder with search permission also passes X_OK.
bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The request's own path wins, then PATH, then the default. The default serves only an unset PATH;
// one that is set but empty stays empty, and find_program then finds nothing for a plain name.
std::string search_path_of(const ProcessRequest& request) {
  if (request.search_path) return *request.search_path;
  const char* path = std::getenv("PATH");
  return path ? std::string(path) : std::string(kDefaultSearchPath);
}

std::string start_failure(const std::string& path, int code) {
  return "cannot start " + path + ": " + system_error_text(code);
}

// The file actions and attributes of one spawn, released with it.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Input from /dev/null, output into the pipes' write ends, every other descriptor closed; its
  // own process group (so that a kill reaches what it starts), no blocked signals and SIGPIPE
  // back to its default.
  int prepare(int out_fd, int err_fd) {
    // The posix_spawn family returns its error number and need not set errno, hence the returned
    // int here.
    if (int e =
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0))
      return e;
    // The pipe ends are close-on-exec, but the copies dup2 makes are not, so the child keeps just
    // these as its output.
    if (int e = ::posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO)) return e;
    if (int e = ::posix_spawn_file_actions_adddup2(&actions_, err_fd, STDERR_FILENO)) return e;
    if (int e = ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1)) return e;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (int e = ::posix_spawnattr_setsigmask(&attributes_, &none)) return e;
    if (int e = ::posix_spawnattr_setsigdefault(&attributes_, &defaults)) return e;
    // Group 0 makes the child the leader of a new group whose id is its pid, which is what lets
    // run_process kill by -pid.
    if (int e = ::posix_spawnattr_setpgroup(&attributes_, 0)) return e;
    // Without its flag, an attribute set above would be ignored.
    return ::posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// One output stream of the child: appends up to the limit, drops the rest.
struct Stream {
  int fd;
  std::string* text;
  bool open = true;
};

void read_available(Stream& stream, std::size_t limit) {
  std::array<char, 65536> buffer;
  const ssize_t got = ::read(stream.fd, buffer.data(), buffer.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // Zero bytes mean that every write end is closed; a real read error ends the stream as well, so
  // drain does not poll it forever.
  if (got <= 0) {
    stream.open = false;
    return;
  }
  // With a limit of 100 and 90 bytes held, a read of 64 appends 10 and drops 54. Reading goes on
  // past the limit so that a talkative child does not block on a full pipe.
  const std::size_t room = limit > stream.text->size() ? limit - stream.text->size() : 0;
  stream.text->append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
}

// Reads both streams until they close or the deadline passes; true when they closed.
bool drain(std::array<Stream, 2>& streams, std::size_t limit, Clock::time_point deadline) {
  while (streams[0].open || streams[1].open) {
    // Rounding up turns a remaining 0.4 ms into a 1 ms poll; rounding down would give 0 and end
    // the wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    std::array<Stream*, 2> polled{};
    for (Stream& stream : streams) {
      if (!stream.open) continue;
      fds[count] = pollfd{.fd = stream.fd, .events = POLLIN, .revents = 0};
      // Closed streams are left out of fds, so its indexes do not match those of streams; polled
      // leads back from one to the other.
      polled[count++] = &stream;
    }
    const int ready = ::poll(fds.data(), count, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return false;
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      // A hang-up or error without POLLIN must be read too, as that read is what marks the stream
      // closed.
      if (fds[i].revents != 0) read_available(*polled[i], limit);
    }
  }
  return true;
}

int wait_blocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child's wait status if it ends before the deadline.
std::optional<int> wait_until(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return status;
    // The clock is checked after waitpid, so a child that has already ended is still reported when
    // the deadline has just passed.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kExitPollInterval);
  }
}

void fill_end(ProcessResult& result, int status) {
  if (WIFSIGNALED(status)) {
    result.end = ProcessResult::End::Signalled;
    result.signal = WTERMSIG(status);
  } else {
    result.end = ProcessResult::End::Exited;
    result.exit_code = WEXITSTATUS(status);
  }
}

}  // namespace

std::optional<std::string> find_program(std::string_view program, std::string_view search_path) {
  if (program.empty()) return std::nullopt;
  // A name with a slash is a path of its own and is not looked up in the folders.
  if (program.find('/') != std::string_view::npos) {
    std::string path(program);
    if (is_executable_file(path)) return path;
    return std::nullopt;
  }
  while (!search_path.empty()) {
    const std::size_t colon = search_path.find(':');
    const std::string_view folder = search_path.substr(0, colon);
    search_path =
        colon == std::string_view::npos ? std::string_view{} : search_path.substr(colon + 1);
    // Empty entries, as in "/bin::/usr/bin", are skipped and do not stand for the current folder.
    if (folder.empty()) continue;
    std::string candidate(folder);
    if (candidate.back() != '/') candidate += '/';
    candidate += program;
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

Expected<ProcessResult, std::string> run_process(const ProcessRequest& request) {
  const std::optional<std::string> path = find_program(request.program, search_path_of(request));
  if (!path) return unexpected(request.program + ": not found in the search path");

  std::array<int, 2> out_pipe{-1, -1};
  std::array<int, 2> err_pipe{-1, -1};
  // O_CLOEXEC keeps a child started by another thread at this moment from inheriting the write
  // ends, which would hold the streams open.
  if (::pipe2(out_pipe.data(), O_CLOEXEC) != 0) return unexpected(start_failure(*path, errno));
  UniqueFd out_read(out_pipe[0]);
  UniqueFd out_write(out_pipe[1]);
  if (::pipe2(err_pipe.data(), O_CLOEXEC) != 0) return unexpected(start_failure(*path, errno));
  UniqueFd err_read(err_pipe[0]);
  UniqueFd err_write(err_pipe[1]);

  SpawnSetup setup;
  if (int e = setup.prepare(out_write.get(), err_write.get())) {
    return unexpected(start_failure(*path, e));
  }
  std::vector<char*> argv;
  argv.reserve(request.args.size() + 2);
  // The child sees the name as requested in argv[0], not the path that was found.
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const std::string& arg : request.args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  if (int e = ::posix_spawn(&pid, path->c_str(), setup.actions(), setup.attributes(), argv.data(),
                            environ)) {
    return unexpected(start_failure(*path, e));
  }
  // The parent's write ends must go before reading starts: while they are open the pipes never
  // reach their end, and drain would run to the deadline.
  out_write.close();
  err_write.close();

  const Clock::time_point deadline = Clock::now() + request.timeout;
  ProcessResult result;
  // The streams point into result, so it must stay in place until drain returns.
  std::array<Stream, 2> streams{Stream{out_read.get(), &result.out},
                                Stream{err_read.get(), &result.err}};
  std::optional<int> status;
  if (drain(streams, request.output_limit, deadline)) status = wait_until(pid, deadline);
  if (status) {
    fill_end(result, *status);
    return result;
  }
  ::kill(-pid, SIGKILL);
  // No status so far means the child was not yet reaped, so its pid could not have been reused
  // when the group was killed. SIGKILL cannot be caught, and this wait collects the child so that
  // no zombie remains.
  const int killed = wait_blocking(pid);
  fill_end(result, killed);
  // A child that had already exited while what it started held the pipes open keeps its status.
  if (WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) {
    // fill_end has recorded SIGKILL as the child's signal; it is cleared because the end is
    // reported as a timeout. Output read up to then stays in the result.
    result.end = ProcessResult::End::TimedOut;
    result.signal = 0;
  }
  return result;
}

}  // namespace lf
