/*
 * Exercises the single-instance hand-over on real Unix sockets in temporary folders. The first
 * claim on a path becomes Primary and owns the socket; a later claim connects, sends its encoded
 * folder and arguments and ends as HandedOver; a claim that can do neither reports Unprotected.
 * Launches sent before start() wait in the socket's backlog, and once it runs the listener passes
 * each decoded one to a callback that fills an Inbox. The raw socket helpers play clients and
 * listeners that break the rules, and two tests need root to act as another user.
 */
#include "startup/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/unique_fd.h"

namespace lf {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using lf::testing::TempDir;

// Collects the hand-overs a listener receives.
class Inbox {
 public:
  // Runs on the listener's side while the test waits elsewhere, so the list is changed and the
  // waiter woken under the lock.
  void add(SecondLaunch launch) {
    std::lock_guard lock(mutex_);
    launches_.push_back(std::move(launch));
    changed_.notify_all();
  }
  // Waits until `count` launches arrived or the time is up; returns what arrived.
  std::vector<SecondLaunch> wait_for(std::size_t count, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping and after each wake-up, so launches that came
    // earlier count and spurious wake-ups do not. On a time-out the list is simply shorter, which
    // is why callers check its size.
    changed_.wait_for(lock, limit, [&] { return launches_.size() >= count; });
    return launches_;
  }

 private:
  // Guards launches_; changed_ is waited on with this mutex.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SecondLaunch> launches_;
};

sockaddr_un address_of(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The struct was zeroed and the copy stops one byte short of the array, so the path stays
  // NUL-terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

// Sends raw bytes as a client would, without any checks of our own.
void send_raw(const std::string& path, const std::string& bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const auto address = address_of(path);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, a listener that
    // has already hung up would raise SIGPIPE and end the whole test program.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A listener may close early on a message it rejects, so a failed send ends the loop without
    // failing the test.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// A socket connected to `path`, or -1 when nobody listens there.
int connect_to(const std::string& path) {
  // UniqueFd closes the socket on the failure path; on success release() hands it over, and the
  // caller must close it.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const auto address = address_of(path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return -1;
  }
  return fd.release();
}

// Runs `body` in a child process under another user id; returns its exit status.
template <class Body>
int as_other_user(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because once the user id is dropped the process may no longer change
    // its groups. Status 90 marks a failed switch, so a body should not return it.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(90);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and is reported as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstanceTest, SocketPathLivesInTheRuntimeFolderOrCarriesTheUserInTmp) {
  // Dots and hyphens in the identifier become underscores. Only the /tmp form carries the user id,
  // since that folder is shared by all users and two of them would otherwise meet on one path.
  EXPECT_EQ(single_instance_socket_path("cn.oxta.lumiframe", "/run/user/1000", 1000),
            "/run/user/1000/cn_oxta_lumiframe_si.sock");
  EXPECT_EQ(single_instance_socket_path("cn.oxta-lumi.frame", std::nullopt, 1000),
            "/tmp/cn_oxta_lumi_frame_si_1000.sock");
  // An empty runtime folder counts as unset; joining it would put the socket at the root.
  EXPECT_EQ(single_instance_socket_path("cn.oxta.lumiframe", "", 0),
            "/tmp/cn_oxta_lumiframe_si_0.sock");
}

TEST(SingleInstanceTest, SocketPathTakesTheRuntimeFolderOfTheEnvironment) {
  struct Case {
    UserEnvironment environment;
    std::string expected;
  };
  // The relative folder run is used as it stands, without being made absolute; only an empty or
  // unset value falls back to /tmp.
  const Case cases[] = {
      {{.xdg_runtime_dir = "/run/user/1000", .home = "/h"},
       "/run/user/1000/cn_oxta_lumiframe_si.sock"},
      {{.xdg_runtime_dir = "run", .home = "/h"}, "run/cn_oxta_lumiframe_si.sock"},
      {{.xdg_runtime_dir = "", .home = "/h"}, "/tmp/cn_oxta_lumiframe_si_1000.sock"},
      {{.home = "/h"}, "/tmp/cn_oxta_lumiframe_si_1000.sock"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(single_instance_socket_path("cn.oxta.lumiframe", c.environment, 1000), c.expected)
        << c.environment.xdg_runtime_dir.value_or("(unset)");
  }
}

TEST(SingleInstanceTest, LaunchMessagesCarryFolderAndArgumentsAndAreCapped) {
  const std::vector<std::string> args = {"/usr/bin/lumiframe", "--engine", "", "a b"};
  const std::string message = encode_launch_message("/home/me", args);
  // Two NULs end the folder and single NULs separate the arguments, so the empty argument shows up
  // as two NULs in a row. The length is given because a plain literal would stop at the first NUL:
  // 8 + 2 + 18 + 1 + 8 + 2 + 3 = 42.
  EXPECT_EQ(message, std::string("/home/me\0\0/usr/bin/lumiframe\0--engine\0\0a b", 42));
  EXPECT_EQ(decode_launch_message(message), (SecondLaunch{"/home/me", args}));

  // Nothing after the separator means no arguments, not one empty argument.
  EXPECT_EQ(decode_launch_message(std::string("/x\0\0", 4)), (SecondLaunch{"/x", {}}));
  EXPECT_EQ(decode_launch_message("no separator"), std::nullopt);

  // One folder byte, two NULs and 102400 argument bytes make 102403, which the encoder cuts to
  // exactly the cap.
  const std::vector<std::string> huge = {std::string(100 * 1024, 'x')};
  EXPECT_EQ(encode_launch_message("/", huge).size(), kLaunchMessageCap);
}

TEST(SingleInstanceTest, SecondLaunchHandsOverToTheFirst) {
  TempDir dir;
  const std::string path = (dir.path() / "app_si.sock").string();
  const std::vector<std::string> first_args = {"lumiframe"};
  auto first = SingleInstance::claim(path, encode_launch_message("/", first_args));
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::Primary) << first.problem;

  struct stat info {};
  // lstat does not follow links, so this proves that the path itself is the socket. Mode 0600
  // keeps other users from connecting.
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A launch before the listener serves waits in the backlog.
  const std::vector<std::string> early = {"lumiframe", "--engine"};
  EXPECT_EQ(SingleInstance::claim(path, encode_launch_message("/work", early)).outcome,
            SingleInstance::Outcome::HandedOver);

  Inbox inbox;
  first.instance->start([&](SecondLaunch launch) { inbox.add(std::move(launch)); });
  const std::vector<std::string> later = {"lumiframe", "-s"};
  EXPECT_EQ(SingleInstance::claim(path, encode_launch_message("/tmp", later)).outcome,
            SingleInstance::Outcome::HandedOver);

  // The backlog is served in order of arrival, so the early launch must come out before the later
  // one.
  const auto got = inbox.wait_for(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (SecondLaunch{"/work", early}));
  EXPECT_EQ(got[1], (SecondLaunch{"/tmp", later}));

  // Destroying the instance must also remove the file, or the path would look occupied to the next
  // start.
  first.instance.reset();
  EXPECT_FALSE(fs::exists(path)) << "the socket file goes with the instance";
}

TEST(SingleInstanceTest, StaleSocketFileIsReplaced) {
  TempDir dir;
  const std::string path = (dir.path() / "app_si.sock").string();
  {
    // A socket file whose listener died without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto address = address_of(path);
    // bind creates the file and close does not remove it, so the path remains while connections to
    // it are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(path));
  auto claim = SingleInstance::claim(path, encode_launch_message("/", {}));
  ASSERT_EQ(claim.outcome, SingleInstance::Outcome::Primary) << claim.problem;

  Inbox inbox;
  claim.instance->start([&](SecondLaunch launch) { inbox.add(std::move(launch)); });
  // Being Primary is not enough: a second claim has to get through, which shows that the new
  // socket really listens.
  EXPECT_EQ(SingleInstance::claim(path, encode_launch_message("/", {})).outcome,
            SingleInstance::Outcome::HandedOver);
  EXPECT_EQ(inbox.wait_for(1).size(), 1u);
}

TEST(SingleInstanceTest, AnythingButOurSocketInTheWayIsLeftAlone) {
  TempDir dir;
  const std::string path = (dir.path() / "app_si.sock").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // claim looks at the path.
  std::ofstream(path) << "not a socket";
  auto claim = SingleInstance::claim(path, encode_launch_message("/", {}));
  EXPECT_EQ(claim.outcome, SingleInstance::Outcome::Unprotected);
  EXPECT_FALSE(claim.problem.empty());
  std::ifstream kept(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a socket");
}

TEST(SingleInstanceTest, OversizedOrMalformedMessagesAreDroppedAndServingGoesOn) {
  TempDir dir;
  const std::string path = (dir.path() / "app_si.sock").string();
  auto claim = SingleInstance::claim(path, encode_launch_message("/", {}));
  ASSERT_EQ(claim.outcome, SingleInstance::Outcome::Primary) << claim.problem;
  Inbox inbox;
  claim.instance->start([&](SecondLaunch launch) { inbox.add(std::move(launch)); });

  // The header is well formed, but 6 bytes plus the cap exceeds the limit by 6, so size alone must
  // get this message dropped rather than cut short.
  send_raw(path, std::string("/big\0\0", 6) + std::string(kLaunchMessageCap, 'x'));
  send_raw(path, "no separator at all");
  send_raw(path, std::string("/ok\0\0lumiframe", 14));

  // The valid message was sent last, so its arrival shows that the listener outlived the two bad
  // ones.
  const auto got = inbox.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (SecondLaunch{"/ok", {"lumiframe"}}));
  // Waits for a second launch that must not come; the 300 ms give a wrongly accepted message time
  // to appear.
  EXPECT_EQ(inbox.wait_for(2, 300ms).size(), 1u);
}

TEST(SingleInstanceTest, ClientTricklingItsMessageDoesNotHoldUpTheNextLaunch) {
  TempDir dir;
  const std::string path = (dir.path() / "app_si.sock").string();
  auto claim = SingleInstance::claim(path, encode_launch_message("/", {}));
  ASSERT_EQ(claim.outcome, SingleInstance::Outcome::Primary) << claim.problem;

  // Both wait in the backlog, so the listener takes the trickler first.
  UniqueFd trickler_fd(connect_to(path));
  // The connection succeeds although nothing accepts yet, because the kernel completes it into the
  // backlog.
  ASSERT_TRUE(trickler_fd.valid());
  const std::vector<std::string> args = {"lumiframe", "--engine"};
  ASSERT_EQ(SingleInstance::claim(path, encode_launch_message("/work", args)).outcome,
            SingleInstance::Outcome::HandedOver);

  // A byte every 1.5 s, each well within a read time-out, for 12 s unless stopped earlier.
  std::jthread trickler([fd = trickler_fd.get()](std::stop_token stop) {
    std::mutex mutex;
    // Never notified: the wait below is a sleep that the stop token can cut short, so the test
    // need not sit through all 12 s.
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    for (int i = 0; i < 8; ++i) {
      // A failed send means the listener has dropped this client, so there is nothing left to do.
      if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
      never.wait_for(lock, stop, 1500ms, [] { return false; });
      if (stop.stop_requested()) return;
    }
  });

  Inbox inbox;
  claim.instance->start([&](SecondLaunch launch) { inbox.add(std::move(launch)); });
  // 4 s is far below the 12 s of trickling, so a listener that restarts its time-out on each byte
  // would miss this limit.
  const auto got = inbox.wait_for(1, 4000ms);
  trickler.request_stop();
  // The thread uses the bare descriptor number, so it must have ended before the descriptor is
  // closed.
  trickler.join();
  trickler_fd.close();
  ASSERT_EQ(got.size(), 1u) << "the trickling client held up the hand-over";
  EXPECT_EQ(got[0], (SecondLaunch{"/work", args}));
}

TEST(SingleInstanceTest, PeersOfAnotherUserAreNotServed) {
  // Changing to another user id needs root; without it the test would fail for a reason unrelated
  // to the listener.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  // The other user has to be able to pass through the folder to reach the socket.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string path = (dir.path() / "app_si.sock").string();
  auto claim = SingleInstance::claim(path, encode_launch_message("/", {}));
  ASSERT_EQ(claim.outcome, SingleInstance::Outcome::Primary) << claim.problem;
  ::chmod(path.c_str(), 0666);  // let the other user reach the peer check at all
  Inbox inbox;
  claim.instance->start([&](SecondLaunch launch) { inbox.add(std::move(launch)); });

  const int status = as_other_user([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto address = address_of(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      // A distinct status separates a refused connection from a message that was sent and then
      // ignored, which is the case under test.
      return 2;
    }
    // Well formed on purpose (9 + 2 + 1 = 12 bytes), so only the sender's user id can be the
    // reason for dropping it.
    const std::string message("/intruder\0\0x", 12);
    ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    ::close(fd);
    return 0;
  });
  ASSERT_EQ(status, 0) << "the other user could not even connect";
  EXPECT_TRUE(inbox.wait_for(1, 500ms).empty());
}

TEST(SingleInstanceTest, ListenerOfAnotherUserGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const std::string path = (dir.path() / "app_si.sock").string();
  const std::string received = (dir.path() / "received").string();

  // The child writes one byte once it listens, so the claim cannot run before the foreign socket
  // is ready.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(90);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto address = address_of(path);
    // Bound after the switch of user, so the socket file belongs to the other user.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) ::_exit(91);
    ::chmod(path.c_str(), 0666);
    ::listen(fd, 4);
    ::write(ready[1], "r", 1);
    const int client = ::accept(fd, nullptr, nullptr);
    char buffer[256];
    // recv gives 0 when the claiming side closes without sending, and that is the wanted outcome.
    const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
    ::_exit(got > 0 ? 1 : 0);  // 1: our message reached the other user
  }
  ::close(ready[1]);
  char byte;
  // The parent has closed its own write end, so if the child exits early this read returns 0 and
  // fails instead of blocking forever.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);

  auto claim = SingleInstance::claim(path, encode_launch_message("/secret/folder", {}));
  EXPECT_EQ(claim.outcome, SingleInstance::Outcome::Unprotected);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal would make the exit status below meaningless.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the message went to another user's listener";
  EXPECT_TRUE(fs::exists(path)) << "another user's socket is not ours to remove";
}

}  // namespace
}  // namespace lf
