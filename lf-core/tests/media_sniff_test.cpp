/*
 * Builds small media headers by hand and checks the codec, size and duration that the sniffer
 * reads from them. Integer helpers feed box, segment and element builders, and these feed one
 * table of fixtures. The table is used twice: once for exact results, and once as seed for cut and
 * mutated input laid against inaccessible memory. Other tests write real files to cover opening,
 * seeking and read limits, and files encoded by ffmpeg check the reader against layouts not made
 * here.
 */
#include "library/media_sniff.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/bounded_child.h"
#include "support/media_clips.h"
#include "support/temp_dir.h"

namespace lf {
namespace {

using testing::TempDir;
using testing::write_file;

// The span only borrows the text, so the string behind it must outlive the call that reads it.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Keeps the low 16 bits, high byte first: 1920 is 0x0780 and becomes 07 80. The wider helpers are
// put together from this one.
std::string be16(std::uint32_t v) {
  return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}
std::string be32(std::uint32_t v) {
  return be16(v >> 16) + be16(v & 0xFFFF);
}
std::string be64(std::uint64_t v) {
  return be32(static_cast<std::uint32_t>(v >> 32)) + be32(static_cast<std::uint32_t>(v));
}
std::string le16(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
std::string le24(std::uint32_t v) {
  return le16(v & 0xFFFF) + std::string(1, char(v >> 16 & 0xFF));
}
std::string le32(std::uint32_t v) {
  return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string zeros(std::size_t n) {
  return std::string(n, '\0');
}

// The size field counts its own 8-byte header: a payload of 16 bytes gives a size of 24.
std::string box(std::string_view type, std::string_view payload) {
  return be32(static_cast<std::uint32_t>(payload.size() + 8)) + std::string(type) +
         std::string(payload);
}

// Width lies at offset 16 and height at 20, so both are complete at 24 bytes; the fixture cut to
// 23 loses the size and keeps only the codec. The checksum is left at zero.
std::string png(std::uint32_t width, std::uint32_t height) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(width) + be32(height) +
         std::string("\x08\x02\x00\x00\x00", 5) + be32(0);
}

// Width starts at offset 18 and height at 22, so the size needs 26 bytes, one more than the
// truncated fixture has.
std::string bmp(std::uint32_t width, std::uint32_t height) {
  return "BM" + zeros(16) + le32(width) + le32(height) + zeros(28);
}

// The RIFF size is a fixed 30 whatever the body holds, so it does not describe the real length.
// The chunk body starts at offset 20.
std::string webp(std::string_view chunk, std::string_view body) {
  return "RIFF" + le32(30) + "WEBP" + std::string(chunk) +
         le32(static_cast<std::uint32_t>(body.size())) + std::string(body) + zeros(8);
}

// Six bytes of frame tag and start code precede the fields. Each field has the size in its low 14
// bits and a scale in the top two, so 0xC000 | 800 must read as 800.
std::string webp_lossy(std::uint32_t width_field, std::uint32_t height_field) {
  return webp("VP8 ",
              std::string("\x30\x01\x00\x9d\x01\x2a", 6) + le16(width_field) + le16(height_field));
}

// Width and height are stored minus one, 14 bits each, packed into one little-endian word. With
// its signature byte the body is 9 bytes and ends at offset 29, where the truncated fixture is
// cut; the sniffer gives no size for that.
std::string webp_lossless(std::uint32_t width, std::uint32_t height) {
  return webp("VP8L", "\x2f" + le32((width - 1) | (height - 1) << 14) + zeros(4));
}

// Stored minus one in 24 bits, so 16777216 becomes FF FF FF, the largest width the field can hold.
std::string webp_extended(std::uint32_t width, std::uint32_t height) {
  return webp("VP8X", zeros(4) + le24(width - 1) + le24(height - 1));
}

// The length counts its own two bytes but not the marker: a body of 14 bytes gives 16.
std::string jpeg_segment(std::uint8_t marker, std::string_view body) {
  return std::string{'\xff', static_cast<char>(marker)} +
         be16(static_cast<std::uint32_t>(body.size() + 2)) + std::string(body);
}

// The lone 0xFF before the frame segment is a fill byte, which a reader has to step over to find
// the marker. Height comes before width in a frame header.
std::string jpeg_frame(std::uint8_t marker, std::uint32_t width, std::uint32_t height) {
  return std::string("\xff\xd8", 2) + jpeg_segment(0xE0, "JFIF" + zeros(10)) + "\xff" +
         jpeg_segment(marker,
                      "\x08" + be16(height) + be16(width) + std::string("\x03", 1) + zeros(9)) +
         jpeg_segment(0xDA, zeros(10)) + "\xff\xd9";
}

// The 12 zeros hold the version, flags and two 32-bit times. The whole box is 108 bytes, a number
// the large-size moov fixture uses.
std::string mvhd_v0(std::uint32_t timescale, std::uint32_t duration) {
  return box("mvhd", zeros(12) + be32(timescale) + be32(duration) + zeros(80));
}

// Version 1 widens both times and the duration to 64 bits, which moves the timescale from payload
// offset 12 to 20.
std::string mvhd_v1(std::uint32_t timescale, std::uint64_t duration) {
  return box("mvhd", "\x01" + zeros(19) + be32(timescale) + be64(duration) + zeros(80));
}

// Sizes are 16.16 fixed point: the whole part comes first, then two zero bytes of fraction. In
// version 1, below, wider times push the width from offset 76 to 88.
std::string tkhd(std::uint32_t width, std::uint32_t height) {
  return box("tkhd", zeros(76) + be16(width) + zeros(2) + be16(height) + zeros(2));
}

std::string tkhd_v1(std::uint32_t width, std::uint32_t height) {
  return box("tkhd", "\x01" + zeros(87) + be16(width) + zeros(2) + be16(height) + zeros(2));
}

// One entry of 86 bytes: its size field, the four-letter format and 78 more bytes.
std::string stsd(std::string_view format) {
  return box("stsd", zeros(4) + be32(1) + be32(86) + std::string(format) + zeros(78));
}

std::string track(std::string tkhd_box, std::string_view format) {
  return box("trak", tkhd_box + box("mdia", box("minf", box("stbl", stsd(format)))));
}

std::string ftyp() {
  return box("ftyp", "isom" + be32(512) + "isomavc1");
}

std::string mp4(std::string_view moov_payload, std::string_view between = "") {
  return ftyp() + std::string(between) + box("moov", moov_payload);
}

// The audio track has the size 0x0 and a format that is no video codec; neither may replace what
// the video track gave. The free box must be stepped over to reach the moov.
std::string h264_with_audio() {
  return mp4(mvhd_v0(1000, 12345) + track(tkhd(1920, 1080), "avc1") + track(tkhd(0, 0), "mp4a"),
             box("free", zeros(16)));
}

// A length byte and the value: 200 becomes 81 C8, and 1920 becomes 82 07 80.
std::string ebml_size(std::uint32_t value) {
  return value < 256 ? std::string("\x81") + static_cast<char>(value) : "\x82" + be16(value);
}

// The codec id's length byte is 0x80 plus the length, one byte as long as the id stays under 127
// characters. The zeros at the end leave room behind the height, since the Matroska scan finds
// nothing in ten bytes or fewer.
std::string webm(std::string_view codec_id, std::uint32_t width, std::uint32_t height) {
  return std::string("\x1a\x45\xdf\xa3\x9f\x42\x86\x81\x01", 9) + "webm" + zeros(8) + "\x86" +
         std::string(1, static_cast<char>(0x80 + codec_id.size())) + std::string(codec_id) +
         "\xe0\x88\xb0" + ebml_size(width) + "\xba" + ebml_size(height) + zeros(12);
}

struct Expect {
  // Not explicit and with defaults, so a table row can write {"PNG"} for a codec without a size,
  // or {} for nothing found at all.
  Expect(std::optional<std::string> codec = std::nullopt, std::uint32_t width = 0,
         std::uint32_t height = 0, std::optional<std::uint64_t> duration_ms = std::nullopt)
      : codec(std::move(codec)), width(width), height(height), duration_ms(duration_ms) {}

  std::optional<std::string> codec;
  std::uint32_t width;
  std::uint32_t height;
  std::optional<std::uint64_t> duration_ms;
};

void expect_probe(const MediaSniffResult& result, const Expect& want, const std::string& label) {
  // A failed ASSERT leaves only this helper, so a loop over fixtures goes on to the next one; the
  // label tells which one failed.
  ASSERT_TRUE(result.has_value()) << label << ": " << result.error();
  EXPECT_EQ(result->codec, want.codec) << label;
  EXPECT_EQ(result->width, want.width) << label;
  EXPECT_EQ(result->height, want.height) << label;
  EXPECT_EQ(result->durationMs, want.duration_ms) << label;
  EXPECT_FALSE(result->fps.has_value()) << label;
}

// The name matters because the codec falls back to the upper-cased extension when the content is
// not recognised. A name such as a.bin shows that the codec was read from the bytes.
struct Fixture {
  std::string label;
  std::string name;
  std::string bytes;
  Expect want;
};

// Durations are units times 1000 over the timescale, so 25 units at 10 per second are 2500 ms, and
// a product too large for 64 bits stays at the maximum. With several tracks the codec comes from
// the last video format, but a size replaces the earlier one only when both sides are larger:
// 1920x500 after 1280x720 changes the codec to VP8 and keeps 1280x720. A negative BMP height means
// top-down rows, so -480 reads as 480.
std::vector<Fixture> format_fixtures() {
  return {
      {"png", "a.bin", png(1920, 1080), {"PNG", 1920, 1080}},
      {"png too short for its size", "shot.png", png(1920, 1080).substr(0, 23), {"PNG"}},
      {"bmp bottom-up", "a.bin", bmp(640, 480), {"BMP", 640, 480}},
      {"bmp top-down", "a.bin", bmp(640, static_cast<std::uint32_t>(-480)), {"BMP", 640, 480}},
      {"bmp most negative", "a.bin", bmp(0x80000000u, 1), {"BMP", 0x80000000u, 1}},
      {"bmp truncated", "a.bmp", bmp(640, 480).substr(0, 25), {"BMP"}},
      {"webp lossy drops scale bits",
       "a.bin",
       webp_lossy(0xC000 | 800, 0x4000 | 600),
       {"WEBP", 800, 600}},
      {"webp lossless", "a.bin", webp_lossless(4000, 3000), {"WEBP", 4000, 3000}},
      {"webp extended", "a.bin", webp_extended(16777216, 70000), {"WEBP", 16777216, 70000}},
      {"webp other chunk", "a.bin", webp("ALPH", zeros(10)), {"WEBP"}},
      {"webp truncated", "x.webp", webp_lossless(10, 10).substr(0, 29), {"WEBP"}},
      {"jpeg baseline", "a.bin", jpeg_frame(0xC0, 1024, 768), {"JPEG", 1024, 768}},
      {"jpeg progressive", "a.bin", jpeg_frame(0xC2, 3000, 2000), {"JPEG", 3000, 2000}},
      {"jpeg arithmetic frame not read", "a.bin", jpeg_frame(0xC5, 300, 200), {"JPEG"}},
      {"jpeg without frame", "a.bin", std::string("\xff\xd8\xff\xd9", 4) + zeros(20), {"JPEG"}},
      {"jpeg zero length stops",
       "a.bin",
       std::string("\xff\xd8\xff\xe0\x00\x00", 6) + jpeg_frame(0xC0, 5, 5),
       {"JPEG"}},
      {"jpeg magic only", "a.bin", "\xff\xd8\xff", {"JPEG"}},
      {"mp4 h264 and audio", "a.bin", h264_with_audio(), {"H.264", 1920, 1080, 12345}},
      {"mp4 hevc v1 headers",
       "a.bin",
       mp4(mvhd_v1(90000, 90000ull * 3600) + track(tkhd_v1(3840, 2160), "hvc1")),
       {"HEVC", 3840, 2160, 3600000}},
      {"mp4 duration saturates", "a.bin", mp4(mvhd_v1(1, ~0ull)), {"MP4", 0, 0, ~0ull}},
      {"mp4 last matching track wins",
       "a.bin",
       mp4(track(tkhd(1280, 720), "avc3") + track(tkhd(640, 360), "av01") +
           track(tkhd(0, 0), "mp4a")),
       {"AV1", 1280, 720}},
      {"mp4 larger track must win both sides",
       "a.bin",
       mp4(track(tkhd(1280, 720), "vp09") + track(tkhd(1920, 500), "vp08")),
       {"VP8", 1280, 720}},
      {"mp4 unknown sample entry", "a.bin", mp4(track(tkhd(320, 240), "mp4v")), {"MP4", 320, 240}},
      {"mp4 later mvhd overwrites",
       "a.bin",
       mp4(mvhd_v0(1000, 5000) + mvhd_v0(600, 600)),
       {"MP4", 0, 0, 1000}},
      {"mp4 zero timescale", "a.bin", mp4(mvhd_v0(0, 5000)), {"MP4"}},
      {"mp4 large-size moov",
       "a.bin",
       ftyp() + be32(1) + "moov" + be64(16 + 108) + mvhd_v0(10, 25),
       {"MP4", 0, 0, 2500}},
      {"mp4 moov to end of file",
       "a.bin",
       ftyp() + be32(0) + "moov" + mvhd_v0(10, 25),
       {"MP4", 0, 0, 2500}},
      {"mp4 moov past end of file",
       "a.bin",
       ftyp() + be32(1000) + "moov" + mvhd_v0(10, 25),
       {"MP4"}},
      {"mp4 box smaller than header",
       "a.bin",
       ftyp() + be32(4) + "free" + box("moov", mvhd_v0(10, 25)),
       {"MP4"}},
      {"mp4 ftyp only", "a.mp4", ftyp(), {"MP4"}},
      {"webm vp9", "a.bin", webm("V_VP9", 1920, 1080), {"VP9", 1920, 1080}},
      {"mkv hevc small size bytes",
       "a.bin",
       webm("V_MPEGH/ISO/HEVC", 200, 150),
       {"HEVC", 200, 150}},
      {"mkv size out of range", "a.bin", webm("V_AV1", 100, 100), {"AV1"}},
      {"mkv unknown codec", "a.bin", webm("V_THEORA", 640, 480), {std::nullopt, 640, 480}},
      {"mkv magic and a little", "a.mkv", std::string("\x1a\x45\xdf\xa3\xb0\x82", 6), {}},
      {"text file", "notes.txt", "plain text", {"TXT"}},
      {"mixed case extension", "Clip.Mp4", "garbage bytes here", {"MP4"}},
      {"no extension", "README", "garbage", {}},
      {"dot file", ".hidden", "garbage", {}},
      {"invalid utf-8 extension", "a.\xff\xfe", "garbage", {}},
      {"empty", "empty.png", "", {"PNG"}},
  };
}

TEST(MediaSniffBytes, ReadsEveryFormatFromHandMadeHeaders) {
  for (const Fixture& f : format_fixtures())
    expect_probe(sniff_media_bytes(bytes_of(f.bytes), f.name), f.want, f.label);
}

TEST(MediaSniffFile, ReadsARealFileAndNamesOpenAndReadFailures) {
  TempDir dir;
  write_file(dir / "notes.txt", "0123456789");
  expect_probe(sniff_media(dir / "notes.txt"), {"TXT"}, "notes.txt");
  write_file(dir / "clip.mp4", h264_with_audio());
  expect_probe(sniff_media(dir / "clip.mp4"), {"H.264", 1920, 1080, 12345}, "clip.mp4");
  write_file(dir / "film.webm", webm("V_VP9", 1280, 720));
  expect_probe(sniff_media(dir / "film.webm"), {"VP9", 1280, 720}, "film.webm");

  const auto missing = sniff_media(dir / "missing.png");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "无法打开文件: No such file or directory");
  // A path that leads through a plain file cannot be opened; just the failure is checked, not its
  // text.
  write_file(dir / "file", "x");
  EXPECT_FALSE(sniff_media(dir / "file" / "below.png").has_value());
  // A folder can be opened for reading, but reading from it fails, so the error names the read
  // step and not the open step.
  const auto folder = sniff_media(dir.path());
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), "读取文件头失败: Is a directory");
}

TEST(MediaSniffFile, FifosAndDevicesAreUnreadableAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.mp4");
  for (const char* name : {"pipe.mp4", "zero.mp4"}) {
    // Opening the FIFO could wait forever for a writer, so the probe goes through the bounded
    // child and not directly in the test.
    const auto answer = lf::testing::run_in_bounded_child([&] {
      const auto probe = sniff_media(dir / name);
      return probe ? "probed " + probe->codec.value_or("") : probe.error();
    });
    EXPECT_EQ(answer, "读取文件头失败: Invalid argument") << name;
  }
}

// Files as ffmpeg writes them, from its test pattern: the muxers' real box and element layouts.
TEST(MediaSniffFile, ReadsWhatFfmpegWrites) {
  struct Case {
    const char* name;
    std::vector<std::string> encode;  // output options before the file name
    const char* codec;
    // When false, the duration is simply not checked; it does not say that none may be found.
    bool has_duration;
  };
  const std::vector<Case> cases = {
      {"h264.mp4",
       {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
       "H.264",
       true},
      {"hevc.mp4", {"-c:v", "libx265", "-preset", "ultrafast", "-tag:v", "hvc1"}, "HEVC", true},
      {"vp9.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-b:v", "200k"}, "VP9", false},
      {"h264.mkv", {"-c:v", "libx264", "-preset", "ultrafast"}, "H.264", false},
      {"frame.png", {"-frames:v", "1", "-update", "1"}, "PNG", false},
      {"frame.jpg", {"-frames:v", "1", "-update", "1"}, "JPEG", false},
      {"frame.webp", {"-frames:v", "1", "-c:v", "libwebp"}, "WEBP", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A two-second pattern of 320x180 at 25 frames per second. The image cases encode a single
    // frame of it.
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "testsrc=size=320x180:rate=25:duration=2"};
    args.insert(args.end(), c.encode.begin(), c.encode.end());
    args.push_back((dir / c.name).string());
    ASSERT_TRUE(testing::run_ffmpeg(args));
    const auto probe = sniff_media(dir / c.name);
    ASSERT_TRUE(probe.has_value()) << probe.error();
    EXPECT_EQ(probe->codec.value_or(""), c.codec);
    EXPECT_EQ(probe->width, 320u);
    EXPECT_EQ(probe->height, 180u);
    if (c.has_duration) {
      ASSERT_TRUE(probe->durationMs.has_value());
      // Two seconds are 2000 ms; the margin allows for a muxer writing a slightly different
      // length.
      EXPECT_NEAR(static_cast<double>(*probe->durationMs), 2000.0, 100.0);
    }
  }
}

TEST(MediaSniffFile, SeeksOverALargeMdatToTheMoov) {
  TempDir dir;
  const std::uint64_t mdat_size = 64ull << 20;
  // A size field of 1 means that the real size follows the type as 64 bits. That size includes
  // this 16-byte header.
  std::string head = ftyp() + be32(1) + "mdat" + be64(mdat_size);
  std::string file = head;
  write_file(dir / "big.mp4", file);
  // Grows the file with zeros to the exact end of the mdat without writing 64 MiB from memory. The
  // moov appended next then starts where the size field says.
  std::filesystem::resize_file(dir / "big.mp4", ftyp().size() + mdat_size);
  {
    // The inner scope closes the stream, so the moov is in the file before it is sniffed.
    std::ofstream out(dir / "big.mp4", std::ios::binary | std::ios::app);
    out << box("moov", mvhd_v0(30, 300) + track(tkhd(1920, 1080), "avc1"));
  }
  // 300 units at 30 per second give 10000 ms.
  expect_probe(sniff_media(dir / "big.mp4"), {"H.264", 1920, 1080, 10000}, "mdat first");
}

TEST(MediaSniffFile, ReadsOnlyTheFirstEightMebibytesOfTheMoov) {
  TempDir dir;
  // The filler alone is longer than the limit. The movie header before it is read, 7 units at 1
  // per second, while the track behind it is not, so neither codec nor size comes from it.
  const std::string filler = box("free", zeros(9u << 20));
  write_file(dir / "long.mp4", mp4(mvhd_v0(1, 7) + filler + track(tkhd(640, 480), "avc1")));
  expect_probe(sniff_media(dir / "long.mp4"), {"MP4", 0, 0, 7000}, "long moov");
}

TEST(MediaSniffIsoBoxes, StaysWithinTheRangeAndSurvivesDeepNesting) {
  MediaProbe probe;
  // A size of 0 runs to the end of the range; a box that passes the end stops the level.
  std::string boxes = be32(0) + "trak" + tkhd(800, 600);
  walk_iso_boxes(bytes_of(boxes), probe);
  EXPECT_EQ(probe.width, 800u);
  // The size 500 runs far past the end, so the walk stops there and keeps 1024; entering the trak
  // would have found the larger 2048.
  boxes = tkhd(1024, 768) + be32(500) + "trak" + tkhd(2048, 2048);
  probe = {};
  walk_iso_boxes(bytes_of(boxes), probe);
  EXPECT_EQ(probe.width, 1024u);

  // Far deeper than any real file; must neither exhaust the stack nor be followed all the way.
  const std::string inner = stsd("avc1");
  std::vector<std::string> headers;
  std::uint32_t size = static_cast<std::uint32_t>(inner.size());
  // Built from the inside out: each header adds its own 8 bytes to everything it encloses,
  // starting from the 102 bytes of inner. They are joined in reverse below, so the outermost box
  // comes first.
  for (int level = 0; level < 200000; ++level)
    headers.push_back(be32(size += 8) + "trak");
  std::string nested;
  for (auto it = headers.rbegin(); it != headers.rend(); ++it)
    nested += *it;
  nested += inner;
  probe = {};
  walk_iso_boxes(bytes_of(nested), probe);
  // The codec sits in the innermost box, so finding it would mean that all 200000 levels had been
  // followed.
  EXPECT_FALSE(probe.codec.has_value());
}

TEST(MediaSniffMatroska, ScanNeedsElevenBytesAndNeverUnderflows) {
  // The width field is complete after 3 bytes but is reported only from 11 on. Shorter lengths
  // matter because an unsigned "size minus a constant" would wrap around to a huge loop bound.
  for (std::size_t n = 0; n <= 12; ++n) {
    const std::string data = std::string("\xb0\x81\xff\xba\x81\xff", 6) + zeros(6);
    MediaProbe probe;
    probe_matroska_data(bytes_of(std::string_view(data).substr(0, n)), probe);
    EXPECT_EQ(probe.width, n > 10 ? 255u : 0u) << n;
  }
}

// Content placed right against an inaccessible page, so that any read past its end (or before
// its start) stops the test with a fault instead of passing unseen.
class GuardedBytes {
 public:
  // Rounds the content up to whole pages, at least one, and adds a guard page on either side. With
  // 4096-byte pages, 5000 bytes take two data pages and four in all. The initializers use one
  // another, so the members must stay declared in this order.
  GuardedBytes(std::string_view content, bool against_end)
      : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
        data_pages_(std::max<std::size_t>(1, (content.size() + page_ - 1) / page_)),
        length_((data_pages_ + 2) * page_) {
    base_ = static_cast<std::uint8_t*>(
        ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) std::abort();
    ::mprotect(base_, page_, PROT_NONE);
    ::mprotect(base_ + (data_pages_ + 1) * page_, page_, PROT_NONE);
    std::uint8_t* start = base_ + page_;
    // Moves the content so that its last byte touches the rear guard: 5000 bytes in 8192 start at
    // offset 3192. The slack then lies in front, where a stray read goes unnoticed, which is why
    // callers try both placements.
    if (against_end) start += data_pages_ * page_ - content.size();
    std::copy(content.begin(), content.end(), start);
    bytes_ = {start, content.size()};
  }
  ~GuardedBytes() { ::munmap(base_, length_); }
  // A copy would unmap the same pages a second time.
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  // Valid only while this object lives, since the destructor unmaps the memory.
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::size_t page_;
  std::size_t data_pages_;
  std::size_t length_;
  std::uint8_t* base_ = nullptr;
  std::span<const std::uint8_t> bytes_;
};

// Gives the same bytes to each parser whatever format they claim to be, as none may count on an
// earlier check of the magic. The values found are ignored; the test is that no read touches a
// guard page.
void sniff_guarded(std::string_view content, const std::string& name) {
  for (bool against_end : {true, false}) {
    GuardedBytes guarded(content, against_end);
    const auto result = sniff_media_bytes(guarded.bytes(), name);
    ASSERT_TRUE(result.has_value());
    MediaProbe probe;
    probe_webp_header(guarded.bytes(), probe);
    probe_jpeg_data(guarded.bytes(), probe);
    probe_matroska_data(guarded.bytes(), probe);
    walk_iso_boxes(guarded.bytes(), probe);
  }
}

TEST(MediaSniffFuzz, EveryPrefixAndRandomMutationsStayInBounds) {
  // A fixed seed gives the same mutations on each run, so a fault can be reproduced.
  std::mt19937 random(20261221);
  int runs = 0;
  for (const Fixture& f : format_fixtures()) {
    // Goes from the empty prefix up to the complete fixture, so the input ends once at each
    // possible offset.
    for (std::size_t n = 0; n <= f.bytes.size(); ++n, ++runs)
      sniff_guarded(std::string_view(f.bytes).substr(0, n), f.name);
    // An empty fixture has no byte to edit, and the modulo below would divide by zero.
    if (f.bytes.empty()) continue;
    for (int round = 0; round < 60; ++round, ++runs) {
      std::string mutated = f.bytes;
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        const std::size_t at = random() % mutated.size();
        // Values that mean something to the parsers, such as the 0xFF of JPEG markers and the
        // element ids and length bytes used in webm(). They reach deeper branches than random
        // bytes, which make up about half of the edits.
        static constexpr char kInteresting[] = {'\x00', '\x01', '\x08', '\x7f', '\x80',
                                                '\xff', '\xb0', '\xba', '\x81', '\x82'};
        mutated[at] = random() % 2 ? static_cast<char>(random())
                                   : kInteresting[random() % sizeof kInteresting];
      }
      // Cuts to a random length from zero to the full size, so edited fields also meet an early
      // end.
      mutated.resize(random() % (mutated.size() + 1));
      sniff_guarded(mutated, f.name);
    }
  }
  // Guards against a table that has shrunk so far that the loops hardly test anything.
  EXPECT_GT(runs, 2000);
}

}  // namespace
}  // namespace lf
