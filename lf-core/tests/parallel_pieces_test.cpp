// The fork-join over pieces: every piece runs once whatever the thread count, and a failing piece
// surfaces as the first failure in piece order after all pieces have run.

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/parallel_pieces.h"

namespace lf {
namespace {

TEST(ParallelPieces, EveryPieceRunsOnce) {
  for (const std::size_t count : {0u, 1u, 7u, 100u}) {
    for (const std::size_t threads : {0u, 1u, 3u, 8u, 200u}) {
      SCOPED_TRACE(std::to_string(count) + " pieces, " + std::to_string(threads) + " threads");
      std::vector<std::atomic<int>> runs(count);
      run_pieces(count, threads, [&](std::size_t piece) { ++runs[piece]; });
      for (const auto& n : runs)
        EXPECT_EQ(n.load(), 1);
    }
  }
  EXPECT_GE(piece_thread_limit(), 1u);
  EXPECT_LE(piece_thread_limit(), 8u);
}

TEST(ParallelPieces, FirstFailureInPieceOrder) {
  std::atomic<int> ran{0};
  try {
    run_pieces(40, 4, [&](std::size_t piece) {
      ++ran;
      if (piece == 31) throw std::runtime_error("piece 31");
      if (piece == 9) throw std::runtime_error("piece 9");
    });
    ADD_FAILURE() << "no failure surfaced";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "piece 9");
  }
  EXPECT_EQ(ran.load(), 40);
}

TEST(ParallelPieces, RunsSplitEvenly) {
  struct Case {
    std::size_t elements, pieces;
    std::vector<std::size_t> begins;  // piece 0 to piece `pieces`
  };
  const std::vector<Case> cases = {
      {512, 4, {0, 128, 256, 384, 512}},
      {10, 3, {0, 4, 7, 10}},
      {2, 4, {0, 1, 2, 2, 2}},
      {0, 1, {0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<std::size_t> begins;
    for (std::size_t piece = 0; piece <= c.pieces; ++piece)
      begins.push_back(piece_begin(c.elements, c.pieces, piece));
    EXPECT_EQ(begins, c.begins) << c.elements << " in " << c.pieces;
  }
}

}  // namespace
}  // namespace lf
