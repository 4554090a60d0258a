#include "library/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "util/os_error.h"

namespace lf {

namespace {

constexpr int kRawDeflateWindowBits = -15;
constexpr int kMemoryLevel = 8;
// zlib counts lengths in uInt; a piece stays well below that.
constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 30;

const Bytef* bytes_of(std::string_view text) {
  return reinterpret_cast<const Bytef*>(text.data());
}

struct Piece {
  std::string_view dictionary;
  std::string_view input;
  bool last = false;
  std::string compressed;
  std::uint32_t crc = 0;
  bool failed = false;
};

class DeflateStream {
 public:
  explicit DeflateStream(int level) {
    ready_ = deflateInit2(&stream_, level, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                          Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~DeflateStream() {
    if (ready_) deflateEnd(&stream_);
  }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // False when zlib could not get memory.
  bool compress(Piece& piece) {
    if (!ready_) return false;
    if (!piece.dictionary.empty() &&
        deflateSetDictionary(&stream_, bytes_of(piece.dictionary),
                             static_cast<uInt>(piece.dictionary.size())) != Z_OK) {
      return false;
    }
    stream_.next_in = const_cast<Bytef*>(bytes_of(piece.input));
    stream_.avail_in = static_cast<uInt>(piece.input.size());
    const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
    std::string& out = piece.compressed;
    out.resize(deflateBound(&stream_, static_cast<uLong>(piece.input.size())) + 16);
    std::size_t produced = 0;
    for (;;) {
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      stream_.avail_out = static_cast<uInt>(out.size() - produced);
      const int code = deflate(&stream_, flush);
      produced = out.size() - stream_.avail_out;
      if (code == Z_STREAM_END) break;
      if (code != Z_OK) return false;
      // A sync flush is complete once deflate leaves output space unused.
      if (!piece.last && stream_.avail_in == 0 && stream_.avail_out != 0) break;
      out.resize(out.size() * 2);
    }
    out.resize(produced);
    return true;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// The last window of the stream before `input[at]`; `head` holds the `window_size` bytes of the
// stream before `input` followed by input's first window.
std::string_view dictionary_before(std::size_t at, std::string_view input, std::string_view head,
                                   std::size_t window_size) {
  if (at >= kDeflateWindowBytes) return input.substr(at - kDeflateWindowBytes, kDeflateWindowBytes);
  const std::size_t end = window_size + at;
  const std::size_t begin = end - std::min(end, kDeflateWindowBytes);
  return head.substr(begin, end - begin);
}

void compress_piece(Piece& piece, int level) {
  piece.crc = static_cast<std::uint32_t>(
      crc32(0, bytes_of(piece.input), static_cast<uInt>(piece.input.size())));
  DeflateStream stream(level);
  piece.failed = !stream.compress(piece);
}

// Compresses every piece, taking them in turn from a shared counter on up to `threads` threads,
// the calling one included. When a thread cannot be started the others do its share.
void compress_all(std::vector<Piece>& pieces, unsigned threads, int level) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t at = next++; at < pieces.size(); at = next++) {
      compress_piece(pieces[at], level);
    }
  };
  std::vector<std::jthread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, pieces.size());
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
}

}  // namespace

unsigned deflate_thread_count(unsigned requested) {
  const unsigned wanted = requested != 0 ? requested : std::thread::hardware_concurrency();
  return std::clamp(wanted, 1u, kMaxDeflateThreads);
}

ParallelDeflater::ParallelDeflater(ParallelDeflateOptions options) : options_(options) {
  options_.threads = deflate_thread_count(options_.threads);
  options_.piece_bytes = std::clamp<std::size_t>(options_.piece_bytes, 1, kMaxPieceBytes);
}

Expected<void, std::string> ParallelDeflater::add(std::string_view input, bool last,
                                                  std::string& out) {
  // The window before `input` and input's own first window, for the pieces that reach back
  // across the start of `input`.
  std::string head = window_;
  head.append(input.substr(0, kDeflateWindowBytes));
  std::vector<Piece> pieces;
  pieces.reserve(input.size() / options_.piece_bytes + 1);
  for (std::size_t at = 0; at < input.size() || (last && pieces.empty());
       at += options_.piece_bytes) {
    const std::string_view part = input.substr(at, options_.piece_bytes);
    pieces.push_back(Piece{.dictionary = dictionary_before(at, input, head, window_.size()),
                           .input = part,
                           .last = last && at + part.size() == input.size()});
  }

  compress_all(pieces, options_.threads, options_.level);

  for (const Piece& piece : pieces) {
    if (piece.failed) return unexpected(system_error_text(ENOMEM));
    out += piece.compressed;
    crc_ = static_cast<std::uint32_t>(
        crc32_combine(crc_, piece.crc, static_cast<z_off_t>(piece.input.size())));
    input_bytes_ += piece.input.size();
  }
  window_.append(input.substr(input.size() - std::min(input.size(), kDeflateWindowBytes)));
  if (window_.size() > kDeflateWindowBytes) window_.erase(0, window_.size() - kDeflateWindowBytes);
  return {};
}

}  // namespace lf
