#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf {

// The window of a deflate stream: the most a match reaches back.
inline constexpr std::size_t kDeflateWindowBytes = 32 * 1024;

struct ParallelDeflateOptions {
  int level = 6;
  std::size_t piece_bytes = std::size_t{1} << 20;
  unsigned threads = 0;  // 0: one per hardware thread, at most kMaxDeflateThreads
};

inline constexpr unsigned kMaxDeflateThreads = 32;

// The thread count that `requested` stands for: 0 asks for one per hardware thread; the result
// is at least 1 and at most kMaxDeflateThreads.
unsigned deflate_thread_count(unsigned requested);

// A raw deflate stream (no zlib or gzip wrapper) made from input cut into pieces that are
// compressed at the same time. Each piece is primed with the 32 KiB of input before it and ends
// with a sync flush, so that the pieces joined in order form one stream; the last one finishes
// it. Also keeps the CRC-32 and the length of all input. The worker threads live only during a
// call to add(); one caller thread at a time.
class ParallelDeflater {
 public:
  explicit ParallelDeflater(ParallelDeflateOptions options = {});

  // The input that fills one call to add(): one piece per thread.
  std::size_t batch_bytes() const { return options_.piece_bytes * options_.threads; }

  // Compresses `input`, the next bytes of the stream, and appends the result to `out`; the
  // call with `last` ends the stream, and input may be empty then. Failure: the system's error
  // text when zlib cannot get memory; the deflater is then unusable.
  Expected<void, std::string> add(std::string_view input, bool last, std::string& out);

  std::uint32_t crc() const { return crc_; }
  std::uint64_t input_bytes() const { return input_bytes_; }

 private:
  ParallelDeflateOptions options_;
  std::string window_;  // the last kDeflateWindowBytes of input before the next call
  std::uint32_t crc_ = 0;
  std::uint64_t input_bytes_ = 0;
};

}  // namespace lf
