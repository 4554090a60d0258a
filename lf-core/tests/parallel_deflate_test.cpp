/*
 * Round-trips generated inputs through ParallelDeflater and checks the joined output with zlib's
 * own inflate and crc32. Inputs go in by slices through add(), which appends to one string and is
 * told which slice is the last; that string must then inflate as a single raw stream. The inputs
 * come from seeded generators, so a failure repeats with the same bytes. Other tests bound the
 * compressed size and the thread count.
 */
#include "library/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(engine());
  return bytes;
}

// Words drawn at random from a small vocabulary: compressible, but not trivially.
std::string text_bytes(std::size_t size, unsigned seed) {
  static constexpr const char* kWords[] = {"wave ", "shore ", "light ", "dusk ", "foam ",
                                           "tide ", "gull ",  "salt ",  "wind ", "sand "};
  std::mt19937 engine(seed);
  std::string text;
  // Whole words overshoot the size by a few bytes, so the resize below cuts the last one short.
  while (text.size() < size)
    text += kWords[engine() % 10];
  text.resize(size);
  return text;
}

// A random block over and over: only matches reaching into earlier pieces compress it.
std::string repeated_block(std::size_t size, std::size_t block) {
  // The unit is random, so it hardly compresses by itself and savings have to come from its
  // repeats.
  const std::string unit = random_bytes(block, 9);
  std::string bytes;
  while (bytes.size() < size)
    bytes += unit;
  bytes.resize(size);
  return bytes;
}

// Inflates a raw deflate stream; fails the test unless it ends exactly at the end of `stream`.
std::string inflate_raw(const std::string& stream) {
  z_stream z{};
  // Negative window bits select raw deflate with no zlib header or trailer; 15 allows the full 32
  // KiB window.
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char buffer[65536];
  int code = Z_OK;
  // A truncated stream also ends the loop: with no input left inflate returns Z_BUF_ERROR, which
  // the check below reports.
  while (code == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    code = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  EXPECT_EQ(code, Z_STREAM_END) << (z.msg != nullptr ? z.msg : "");
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  inflateEnd(&z);
  return out;
}

std::uint32_t crc_of(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(ParallelDeflate, PiecesJoinIntoOneStreamOfTheInput) {
  struct Case {
    std::string name;
    std::string input;
    std::size_t piece_bytes;
    unsigned threads;
    std::size_t call_bytes;  // input per call to add()
  };
  const std::vector<Case> cases = {
      {"empty", "", 1000, 3, 1},
      {"one byte", "x", 1000, 3, 1},
      {"pieces inside the first window", text_bytes(20'000, 1), 1000, 3, 7'000},
      {"pieces shorter than calls", text_bytes(300'000, 2), 10'000, 4, 45'000},
      {"calls shorter than the window", text_bytes(200'000, 3), 50'000, 2, 5'000},
      {"random across calls", random_bytes(700'000, 4), 64 * 1024, 3, 200'000},
      {"megabyte pieces", text_bytes(3 * 1024 * 1024 + 17, 5), 1024 * 1024, 8, 8 * 1024 * 1024},
      {"one thread", text_bytes(100'000, 6), 16 * 1024, 1, 100'000},
  };
  for (const Case& c : cases) {
    ParallelDeflater deflater({.piece_bytes = c.piece_bytes, .threads = c.threads});
    std::string stream;
    std::size_t at = 0;
    // The body runs before the test so that empty input still gets one add() call, carrying the
    // last-slice flag.
    do {
      const std::string_view part = std::string_view(c.input).substr(at, c.call_bytes);
      at += part.size();
      ASSERT_TRUE(deflater.add(std::string(part), at == c.input.size(), stream)) << c.name;
    } while (at < c.input.size());

    EXPECT_EQ(inflate_raw(stream), c.input) << c.name;
    EXPECT_EQ(deflater.crc(), crc_of(c.input)) << c.name;
    EXPECT_EQ(deflater.input_bytes(), c.input.size()) << c.name;
  }
}

TEST(ParallelDeflate, EveryPieceReachesBackIntoTheWindowBeforeIt) {
  // Unprimed, each 8 KiB piece of a repeated 20 KiB block would cost about its own size.
  const std::string input = repeated_block(1024 * 1024, 20'000);
  ParallelDeflater deflater({.piece_bytes = 8 * 1024, .threads = 4});
  std::string stream;
  // The last of the eleven calls starts at 1,000,000 and carries the remaining 48,576 bytes.
  for (std::size_t at = 0; at < input.size(); at += 100'000) {
    ASSERT_TRUE(deflater.add(input.substr(at, 100'000), at + 100'000 >= input.size(), stream));
  }
  EXPECT_EQ(inflate_raw(stream), input);
  // Allows about 20,000 bytes for the first, incompressible block and 50,000 for the rest of the 1
  // MiB.
  EXPECT_LT(stream.size(), 20'000u + 50'000u);
}

TEST(ParallelDeflate, ThreadCountIsBounded) {
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(deflate_thread_count(0), std::min(hardware, kMaxDeflateThreads));
  EXPECT_EQ(deflate_thread_count(1), 1u);
  // An explicit request is kept even on a machine with fewer cores.
  EXPECT_EQ(deflate_thread_count(5), 5u);
  EXPECT_EQ(deflate_thread_count(1000), kMaxDeflateThreads);
}

}  // namespace
}  // namespace lf
