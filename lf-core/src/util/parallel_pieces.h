#pragma once

// A bounded fork-join over numbered pieces of work, on threads started for the call.

#include <algorithm>
#include <cstddef>
#include <functional>

namespace lf {

// Threads a fork-join may use: the hardware's count, from 1 to 8.
std::size_t piece_thread_limit();

// Runs `work(piece)` for every piece in [0, count) on at most `threads` threads, the calling
// thread among them, and returns when all have run. An exception from a piece is rethrown once
// every thread has stopped: the first in piece order.
void run_pieces(std::size_t count, std::size_t threads,
                const std::function<void(std::size_t piece)>& work);

// The first element of `piece` when `elements` are split into `pieces` runs whose lengths differ
// by at most one; `piece == pieces` gives the end.
constexpr std::size_t piece_begin(std::size_t elements, std::size_t pieces, std::size_t piece) {
  return elements / pieces * piece + std::min(piece, elements % pieces);
}

}  // namespace lf
