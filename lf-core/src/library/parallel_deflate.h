#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "util/expected.h"

namespace lf {

// The window of a deflate stream: the most a match reaches back.
inline constexpr std::size_t kDeflateWindowBytes = 32 * 1024;

inline constexpr unsigned kMaxDeflateThreads = 32;

struct ParallelDeflateOptions {
  int level = 6;
  // Small enough that the pieces still running at the end of a stream are short.
  std::size_t piece_bytes = std::size_t{256} << 10;
  unsigned threads = 0;  // 0: one per hardware thread; see deflate_thread_count
};

// The thread count that `requested` stands for: 0 asks for one per hardware thread; the result
// is at least 1 and at most kMaxDeflateThreads.
unsigned deflate_thread_count(unsigned requested);

// A raw deflate stream (no zlib or gzip wrapper) made from input cut into pieces that worker
// threads compress at the same time. Each piece is primed with the 32 KiB of input before it and
// ends with a sync flush, so that the pieces joined in order form one stream; the last one
// finishes it. Also keeps the CRC-32 and the length of all input.
// One caller thread at a time. The workers start with the second piece in flight (a stream of one
// piece is compressed on the caller's thread) and end with the stream or the deflater; at most
// two pieces per worker wait or run at once.
class ParallelDeflater {
 public:
  explicit ParallelDeflater(ParallelDeflateOptions options = {});
  ParallelDeflater(const ParallelDeflater&) = delete;
  ParallelDeflater& operator=(const ParallelDeflater&) = delete;
  ~ParallelDeflater();

  std::size_t piece_bytes() const { return options_.piece_bytes; }

  // Takes `input`, the next bytes of the stream, and appends to `out` the compressed pieces that
  // are ready, in order; waits only while too many pieces are in flight. The call with `last`
  // ends the stream, waits for every piece and appends the rest; its input may be empty.
  // Input of up to piece_bytes() forms one piece. Failure: the system's error text when zlib
  // cannot get memory; the deflater is then unusable.
  Expected<void, std::string> add(std::string input, bool last, std::string& out);

  std::uint32_t crc() const { return crc_; }
  std::uint64_t input_bytes() const { return input_bytes_; }

 private:
  struct Piece;
  struct Queue;

  void submit(std::unique_ptr<Piece> piece, std::string& out);
  // Appends the finished pieces at the front to `out`, first waiting until at most `keep`
  // pieces are in flight; false once a piece failed.
  bool collect(std::string& out, std::size_t keep);
  void start_worker_if_useful();
  void stop_workers();

  ParallelDeflateOptions options_;
  std::unique_ptr<Queue> queue_;
  std::vector<std::jthread> workers_;
  std::string window_;  // the last kDeflateWindowBytes of input so far
  std::uint32_t crc_ = 0;
  std::uint64_t input_bytes_ = 0;
  std::uint64_t pieces_ = 0;
  bool failed_ = false;
};

}  // namespace lf
