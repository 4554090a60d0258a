/*
 * Compresses a byte stream on several threads and still yields one raw deflate stream. add() cuts
 * the input into pieces that carry the preceding bytes as a dictionary, submit() queues them for
 * workers or compresses them on the caller's thread, and collect() takes finished ones from the
 * front, so output and CRC follow input order whichever worker finishes first. The queue's mutex
 * guards both deques, the stop flag and the done flags of queued pieces. The window, the CRC and
 * the counters are touched by the caller's thread alone and need no lock.
 */
#include "library/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "util/os_error.h"

namespace lf {

namespace {

// A negative value asks zlib for raw deflate; 15 bits give the 32 KiB window that
// kDeflateWindowBytes counts on.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kMemoryLevel = 9;  // as libzip's own deflate
// zlib counts lengths in uInt; a piece stays well below that.
constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 30;

const Bytef* bytes_of(std::string_view text) {
  return reinterpret_cast<const Bytef*>(text.data());
}

class DeflateStream {
 public:
  explicit DeflateStream(int level) {
    // A failed set-up is kept in ready_, so compress() reports it and the destructor does not end
    // a stream that never began.
    ready_ = deflateInit2(&stream_, level, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                          Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~DeflateStream() {
    if (ready_) deflateEnd(&stream_);
  }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Compresses `input` after `dictionary` into `out`, ending it with a sync flush or, when
  // `last`, as the end of the stream. False when zlib could not get memory.
  bool compress(std::string_view dictionary, std::string_view input, bool last, std::string& out) {
    if (!ready_) return false;
    // Set before the first deflate() call, so that matches at the start of this piece can reach
    // back into the previous one.
    if (!dictionary.empty() && deflateSetDictionary(&stream_, bytes_of(dictionary),
                                                    static_cast<uInt>(dictionary.size())) != Z_OK) {
      return false;
    }
    stream_.next_in = const_cast<Bytef*>(bytes_of(input));
    stream_.avail_in = static_cast<uInt>(input.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    // deflateBound reckons with a single finishing call. The 16 bytes leave room for the sync
    // flush marker, and the loop grows the buffer if that is still too little.
    out.resize(deflateBound(&stream_, static_cast<uLong>(input.size())) + 16);
    std::size_t produced = 0;
    for (;;) {
      // Set anew in each round, because resize() may have moved the buffer.
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      stream_.avail_out = static_cast<uInt>(out.size() - produced);
      const int code = deflate(&stream_, flush);
      produced = out.size() - stream_.avail_out;
      if (code == Z_STREAM_END) break;
      if (code != Z_OK) return false;
      // A sync flush is complete once deflate leaves output space unused.
      if (!last && stream_.avail_in == 0 && stream_.avail_out != 0) break;
      out.resize(out.size() * 2);
    }
    out.resize(produced);
    return true;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

struct ParallelDeflater::Piece {
  std::string dictionary;
  std::string input;
  bool last = false;
  std::string compressed;
  std::uint32_t crc = 0;
  std::size_t input_bytes = 0;
  bool failed = false;
  bool done = false;  // guarded by Queue::mutex while the piece is queued

  // Runs without the lock, as one thread has the piece until `done` is set. Input and dictionary
  // are swapped away to release their memory, so a finished piece waiting for its turn holds only
  // its output.
  void compress(int level) {
    crc = static_cast<std::uint32_t>(crc32(0, bytes_of(input), static_cast<uInt>(input.size())));
    DeflateStream stream(level);
    failed = !stream.compress(dictionary, input, last, compressed);
    input_bytes = input.size();
    std::string().swap(input);
    std::string().swap(dictionary);
  }
};

// The pieces in flight, shared with the workers.
struct ParallelDeflater::Queue {
  int level = 6;
  std::mutex mutex;
  std::condition_variable work_ready;  // a piece waits, or the workers stop
  std::condition_variable piece_done;
  std::deque<std::unique_ptr<Piece>> in_order;  // submitted and not yet collected
  std::deque<Piece*> waiting;                   // of those, the ones no worker took yet
  bool stopping = false;

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      work_ready.wait(lock, [&] { return stopping || !waiting.empty(); });
      // Stopping comes before waiting work: pieces not yet taken are abandoned and stay owned by
      // in_order.
      if (stopping) return;
      Piece* piece = waiting.front();
      waiting.pop_front();
      // Released while compressing, so that other workers can take pieces and the caller can
      // submit and collect.
      lock.unlock();
      piece->compress(level);
      lock.lock();
      // Set under the mutex, which also makes the piece's results visible to the collecting
      // thread.
      piece->done = true;
      piece_done.notify_all();
    }
  }
};

unsigned deflate_thread_count(unsigned requested) {
  // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  const unsigned wanted = requested != 0 ? requested : std::thread::hardware_concurrency();
  return std::clamp(wanted, 1u, kMaxDeflateThreads);
}

ParallelDeflater::ParallelDeflater(ParallelDeflateOptions options)
    : options_(options), queue_(std::make_unique<Queue>()) {
  options_.threads = deflate_thread_count(options_.threads);
  // The lower bound of 1 keeps the loop in add() moving forward.
  options_.piece_bytes = std::clamp<std::size_t>(options_.piece_bytes, 1, kMaxPieceBytes);
  queue_->level = options_.level;
}

ParallelDeflater::~ParallelDeflater() {
  stop_workers();
}

Expected<void, std::string> ParallelDeflater::add(std::string input, bool last, std::string& out) {
  // Taken first, because the loop may move `input` away.
  const std::size_t size = input.size();
  // 600 KiB in pieces of 256 KiB gives 256, 256 and 88 KiB, the third marked last. The `at == 0`
  // part lets an empty final input form one empty piece, without which the stream would have no
  // end.
  for (std::size_t at = 0; !failed_ && (at < size || (last && at == 0));
       at += options_.piece_bytes) {
    auto piece = std::make_unique<Piece>();
    piece->input =
        size <= options_.piece_bytes ? std::move(input) : input.substr(at, options_.piece_bytes);
    piece->last = last && at + piece->input.size() == size;
    // Copied before window_ takes in this piece: the dictionary must hold only what precedes it.
    piece->dictionary = window_;
    if (piece->input.size() >= kDeflateWindowBytes) {
      window_.assign(piece->input, piece->input.size() - kDeflateWindowBytes);
    } else {
      window_ += piece->input;
      // A full window plus a 10 KiB piece drops the oldest 10 KiB.
      if (window_.size() > kDeflateWindowBytes) {
        window_.erase(0, window_.size() - kDeflateWindowBytes);
      }
    }
    submit(std::move(piece), out);
  }
  if (last && !failed_) collect(out, 0);
  if (last || failed_) stop_workers();
  if (failed_) return unexpected(system_error_text(ENOMEM));
  return {};
}

void ParallelDeflater::submit(std::unique_ptr<Piece> piece, std::string& out) {
  const bool alone = pieces_++ == 0 && piece->last;
  if (!alone) start_worker_if_useful();
  const std::size_t limit = 2 * std::size_t{options_.threads};
  // workers_ is also empty when no thread could be started; the stream is then compressed here,
  // piece by piece.
  if (alone || workers_.empty()) {
    piece->compress(options_.level);
    piece->done = true;
    {
      const std::lock_guard lock(queue_->mutex);
      queue_->in_order.push_back(std::move(piece));
    }
    collect(out, limit);
    return;
  }
  // Makes room first, so that adding this piece keeps at most `limit` in flight: 8 with 4 threads.
  if (!collect(out, limit - 1)) return;
  {
    const std::lock_guard lock(queue_->mutex);
    queue_->waiting.push_back(piece.get());
    queue_->in_order.push_back(std::move(piece));
  }
  queue_->work_ready.notify_one();
  collect(out, limit);
}

bool ParallelDeflater::collect(std::string& out, std::size_t keep) {
  for (;;) {
    std::unique_ptr<Piece> front;
    {
      std::unique_lock lock(queue_->mutex);
      auto& pieces = queue_->in_order;
      if (pieces.empty()) return true;
      // Finished pieces behind an unfinished front one have to wait, or the output would be out of
      // order.
      if (!pieces.front()->done) {
        if (pieces.size() <= keep) return true;
        queue_->piece_done.wait(lock, [&] { return pieces.front()->done; });
      }
      front = std::move(pieces.front());
      pieces.pop_front();
    }
    if (front->failed) {
      failed_ = true;
      return false;
    }
    out += front->compressed;
    // Joins two checksums without reading the data again; this needs the uncompressed length of
    // the second part.
    crc_ = static_cast<std::uint32_t>(
        crc32_combine(crc_, front->crc, static_cast<z_off_t>(front->input_bytes)));
    input_bytes_ += front->input_bytes;
  }
}

void ParallelDeflater::start_worker_if_useful() {
  // Adds at most one worker per submitted piece, so a short stream does not start the full number.
  if (workers_.size() >= options_.threads) return;
  try {
    workers_.emplace_back([queue = queue_.get()] { queue->work(); });
  } catch (const std::system_error&) {
    // The workers already running, or the caller's thread, do the work.
  }
}

void ParallelDeflater::stop_workers() {
  {
    // Set under the mutex, so a worker between its check and its wait cannot miss the wake-up.
    const std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->work_ready.notify_all();
  // Destroying a jthread joins it. The flag may be reset only afterwards, or a worker could miss
  // it and wait forever.
  workers_.clear();
  const std::lock_guard lock(queue_->mutex);
  queue_->stopping = false;
}

}  // namespace lf
