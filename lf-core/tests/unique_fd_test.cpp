/*
 * Checks who owns a descriptor after scope exit, release, move and close, by asking the system
 * whether its number is still open.
 */
#include "util/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace lf {
namespace {

// The system gives out closed numbers again, so ask before anything else opens a descriptor.
bool is_open(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ClosesWhenItGoesOutOfScope) {
  int raw = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    raw = fd.get();
    EXPECT_TRUE(is_open(raw));
  }
  EXPECT_FALSE(is_open(raw));
}

TEST(UniqueFd, ReleasedDescriptorStaysOpen) {
  int raw = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = fd.release();
    EXPECT_FALSE(fd.valid());
  }
  // After release the caller owns the number, so the test closes it itself.
  EXPECT_TRUE(is_open(raw));
  ::close(raw);
}

TEST(UniqueFd, AMoveHandsTheDescriptorOverAndClosesTheOneReplaced) {
  UniqueFd first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int raw = first.get();
  UniqueFd moved(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(moved.get(), raw);

  UniqueFd other(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int replaced = other.get();
  other = std::move(moved);
  EXPECT_EQ(other.get(), raw);
  EXPECT_FALSE(moved.valid());
  // The assignment has to close the descriptor it overwrites, or that one would leak.
  EXPECT_FALSE(is_open(replaced));
  EXPECT_TRUE(is_open(raw));
}

TEST(UniqueFd, CloseReportsItsErrorAndLeavesNothingToClose) {
  UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  // An empty error code converts to false, so this means the close succeeded.
  EXPECT_FALSE(fd.close());
  EXPECT_FALSE(fd.valid());

  UniqueFd failed(-1);
  EXPECT_FALSE(failed.valid());
  EXPECT_EQ(failed.close(), std::make_error_code(std::errc::bad_file_descriptor));
}

}  // namespace
}  // namespace lf
