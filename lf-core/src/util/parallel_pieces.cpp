#include "util/parallel_pieces.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lf {

namespace {

constexpr std::size_t kMaxPieceThreads = 8;

}  // namespace

std::size_t piece_thread_limit() {
  static const std::size_t limit =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxPieceThreads);
  return limit;
}

void run_pieces(std::size_t count, std::size_t threads,
                const std::function<void(std::size_t piece)>& work) {
  std::vector<std::exception_ptr> failures(count);
  std::atomic<std::size_t> next{0};
  // Joining the helpers orders their writes before the caller's reads: a relaxed counter is
  // enough to hand out each piece once.
  const auto drain = [&] {
    for (std::size_t piece = next.fetch_add(1, std::memory_order_relaxed); piece < count;
         piece = next.fetch_add(1, std::memory_order_relaxed)) {
      try {
        work(piece);
      } catch (...) {
        failures[piece] = std::current_exception();
      }
    }
  };
  {
    const std::size_t helper_count =
        std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    std::vector<std::jthread> helpers;
    helpers.reserve(helper_count);
    for (std::size_t i = 0; i < helper_count; ++i) {
      try {
        helpers.emplace_back(drain);
      } catch (const std::system_error&) {
        break;  // fewer threads; the caller drains what is left
      }
    }
    drain();
  }
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace lf
