/*
 * Finds picture size, codec label and duration by reading file headers, without decoding any
 * media. A file or a memory block is wrapped in a ByteSource, and sniff_source picks a reader from
 * the signature in the first bytes. That reader fills in whatever it can find in a shared
 * MediaProbe, so cut-off or odd data usually leaves fields unset instead of failing. JPEG and
 * Matroska are searched within a bounded prefix, while the MP4 reader jumps from box to box to
 * reach "moov".
 */
#include "library/media_sniff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "util/file_io.h"
#include "util/os_error.h"
#include "util/utf8.h"

namespace lf {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Enough for the fixed-position headers, of which WebP needs the most with 30 bytes.
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kJpegScanBytes = 65536;
constexpr std::size_t kMatroskaScanBytes = 262144;
constexpr std::uint64_t kMaxMoovBytes = 8388608;
// Real files nest four levels (trak, mdia, minf, stbl); the cap keeps crafted files from
// exhausting the stack.
constexpr int kMaxBoxDepth = 16;

// Like the other integer readers here, this does no bounds check; the caller must know that the
// bytes exist.
std::uint16_t be16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// Each byte is widened before the shift; as a promoted signed int, a high byte shifted by 24 would
// not fit.
std::uint32_t be32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}

std::uint64_t be64(Bytes b, std::size_t at) {
  return std::uint64_t{be32(b, at)} << 32 | be32(b, at + 4);
}

std::uint32_t le24(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16;
}

std::uint32_t le32(Bytes b, std::size_t at) {
  return le24(b, at) | std::uint32_t{b[at + 3]} << 24;
}

// Gives false when the text would run past the end. Subtracting only after the first comparison
// keeps the unsigned arithmetic from wrapping.
bool has_text(Bytes b, std::size_t at, std::string_view text) {
  return at <= b.size() && text.size() <= b.size() - at &&
         std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

// BMP sizes are signed, and a negative height marks rows stored from the top down. 0xFFFFFC00 is
// -1024 and gives 1024. Negating in 64 bits also keeps the lowest 32-bit value in range.
std::uint32_t magnitude(std::uint32_t bits) {
  const auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(bits));
  return static_cast<std::uint32_t>(value < 0 ? -value : value);
}

// Stops at the maximum instead of wrapping, so a huge box size cannot send the file offset
// backwards.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The limit is tested by division, hence the check that a is not zero.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

// Random access to a file's content. Spans handed out stay valid until the next read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // One read of up to `count` bytes at `offset`; fewer come back at the end. Error: the
  // system error text.
  virtual Expected<Bytes, std::string> read(std::uint64_t offset, std::size_t count) = 0;
  // None when the size cannot be determined; probe_iso_bmff then visits no boxes.
  virtual std::optional<std::uint64_t> size() = 0;
};

// Borrows the descriptor and does not close it, so the opened file must outlive this object.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}

  Expected<Bytes, std::string> read(std::uint64_t offset, std::size_t count) override {
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
      return unexpected(system_error_text(EINVAL));
    // Refilling the one buffer is what invalidates spans from earlier reads.
    buffer_.assign(count, 0);
    const ssize_t got = ::pread(fd_, buffer_.data(), count, static_cast<off_t>(offset));
    if (got < 0) return unexpected(system_error_text(errno));
    return Bytes(buffer_.data(), static_cast<std::size_t>(got));
  }

  std::optional<std::uint64_t> size() override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || status.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  }

 private:
  int fd_;
  std::vector<std::uint8_t> buffer_;
};

// Hands out views of the caller's content without copying, so that content must outlive the
// source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes content) : content_(content) {}

  Expected<Bytes, std::string> read(std::uint64_t offset, std::size_t count) override {
    // Past the end is an empty read, not an error, just as pread behaves at the end of a file.
    if (offset >= content_.size()) return Bytes{};
    const std::size_t start = static_cast<std::size_t>(offset);
    return content_.subspan(start, std::min(count, content_.size() - start));
  }

  std::optional<std::uint64_t> size() override { return content_.size(); }

 private:
  Bytes content_;
};

// IHDR comes first: 8 signature bytes, 4 of length and 4 of type put the width at 16 and the
// height at 20. The caller has checked for 24 bytes.
void probe_png(Bytes h, MediaProbe& probe) {
  probe.codec = "PNG";
  probe.width = be32(h, 16);
  probe.height = be32(h, 20);
}

void probe_bmp(Bytes h, MediaProbe& probe) {
  probe.codec = "BMP";
  probe.width = magnitude(le32(h, 18));
  probe.height = magnitude(le32(h, 22));
}

void walk_boxes_at_depth(Bytes boxes, MediaProbe& probe, int depth);

// Version 0 stores 32-bit times, which puts the timescale at 12 and the duration at 16. Version 1
// has 64-bit times, moving them to 20 and 24. Other versions are ignored.
void read_mvhd(Bytes payload, MediaProbe& probe) {
  if (payload.size() < 20) return;
  std::uint64_t timescale = 0;
  std::uint64_t duration = 0;
  if (payload[0] == 0) {
    timescale = be32(payload, 12);
    duration = be32(payload, 16);
  } else if (payload[0] == 1 && payload.size() >= 32) {
    timescale = be32(payload, 20);
    duration = be64(payload, 24);
  } else {
    return;
  }
  // Multiplying before dividing keeps the milliseconds: 3000 units at a timescale of 600 give 5000
  // ms. A zero timescale would divide by zero.
  if (timescale != 0 && duration != 0)
    probe.durationMs = saturating_mul(duration, 1000) / timescale;
}

// Width and height are 16.16 fixed-point numbers at the end of the box; reading the upper two
// bytes of each takes the whole part. The wider times of version 1 move them from 76 to 88.
void read_tkhd(Bytes payload, MediaProbe& probe) {
  const std::size_t at = !payload.empty() && payload[0] == 1 ? 88 : 76;
  if (payload.size() < at + 8) return;
  const std::uint32_t width = be16(payload, at);
  const std::uint32_t height = be16(payload, at + 4);
  // A track replaces the size only when it is larger in both directions, so an audio track with 0
  // x 0 changes nothing.
  if (width > probe.width && height > probe.height) {
    probe.width = width;
    probe.height = height;
  }
}

std::optional<std::string> video_codec_label(Bytes code) {
  struct Label {
    std::string_view code;
    std::string_view label;
  };
  static constexpr Label kLabels[] = {{"avc1", "H.264"}, {"avc3", "H.264"}, {"hev1", "HEVC"},
                                      {"hvc1", "HEVC"},  {"av01", "AV1"},   {"vp09", "VP9"},
                                      {"vp08", "VP8"}};
  for (const Label& l : kLabels)
    if (has_text(code, 0, l.code)) return std::string(l.label);
  return std::nullopt;
}

// Skips version and flags, the entry count and the first entry's size, 4 bytes each, to reach that
// entry's type code at 12. An unknown code, such as that of an audio track, leaves an earlier
// label in place.
void read_stsd(Bytes payload, MediaProbe& probe) {
  if (payload.size() <= 15) return;
  if (auto label = video_codec_label(payload.subspan(12, 4))) probe.codec = std::move(label);
}

// Calls back into walk_boxes_at_depth for container boxes, one level deeper each time. Containers
// beyond kMaxBoxDepth and boxes of other types are passed over.
void read_box(Bytes type, Bytes payload, MediaProbe& probe, int depth) {
  const auto is = [&](std::string_view name) { return has_text(type, 0, name); };
  if (is("trak") || is("mdia") || is("minf") || is("stbl")) {
    if (depth < kMaxBoxDepth) walk_boxes_at_depth(payload, probe, depth + 1);
  } else if (is("mvhd")) {
    read_mvhd(payload, probe);
  } else if (is("tkhd")) {
    read_tkhd(payload, probe);
  } else if (is("stsd")) {
    read_stsd(payload, probe);
  }
}

void walk_boxes_at_depth(Bytes boxes, MediaProbe& probe, int depth) {
  std::size_t p = 0;
  while (boxes.size() >= 8 && p <= boxes.size() - 8) {
    const std::size_t left = boxes.size() - p;
    const std::uint32_t declared = be32(boxes, p);
    // A declared size of 0 means that the box reaches to the end of the enclosing data.
    const std::size_t size = declared == 0 ? left : declared;
    // A size below 8 would underflow the payload length and could stop the walk from advancing.
    // This also ends the walk at a box with a 64-bit size, which declares 1, and at one cut off by
    // the end of the data.
    if (size < 8 || size > left) return;
    read_box(boxes.subspan(p + 4, 4), boxes.subspan(p + 8, size - 8), probe, depth);
    p += size;
  }
}

Expected<void, std::string> probe_jpeg(ByteSource& source, MediaProbe& probe) {
  probe.codec = "JPEG";
  // A frame header beyond this prefix, for instance behind large metadata, is not found and the
  // size stays unset.
  auto data = source.read(0, kJpegScanBytes);
  if (!data) return unexpected(std::move(data).error());
  probe_jpeg_data(*data, probe);
  return {};
}

Expected<void, std::string> probe_matroska(ByteSource& source, MediaProbe& probe) {
  auto data = source.read(0, kMatroskaScanBytes);
  if (!data) return unexpected(std::move(data).error());
  probe_matroska_data(*data, probe);
  return {};
}

// The bytes at `offset`, exactly `count` of them, or none.
std::optional<Bytes> read_exact(ByteSource& source, std::uint64_t offset, std::size_t count) {
  // A failed read and a short one are treated alike, so the MP4 reader stops quietly instead of
  // returning an error.
  auto data = source.read(offset, count);
  if (!data || data->size() != count) return std::nullopt;
  return *data;
}

// Steps over top-level boxes by their sizes and reads only headers until "moov" appears, so a
// large media box ahead of it costs one small read.
void probe_iso_bmff(ByteSource& source, MediaProbe& probe) {
  const std::optional<std::uint64_t> file_size = source.size();
  std::uint64_t offset = 0;
  while (file_size && *file_size >= 8 && offset <= *file_size - 8) {
    const auto header = read_exact(source, offset, 8);
    if (!header) break;
    std::uint64_t size = be32(*header, 0);
    // Must be worked out before the next read, which may overwrite the buffer that `header` points
    // into.
    const bool is_moov = has_text(*header, 4, "moov");
    std::uint64_t header_size = 8;
    // A size of 1 announces a 64-bit size in the next 8 bytes. With fewer than 16 bytes left it
    // stays 1 and fails the check below.
    if (size == 1 && *file_size - offset >= 16) {
      const auto large = read_exact(source, offset + 8, 8);
      if (!large) break;
      size = be64(*large, 0);
      header_size = 16;
    } else if (size == 0) {
      size = *file_size - offset;
    }
    // Guarantees that the offset advances and that the payload length cannot underflow.
    if (size < header_size) break;
    if (is_moov) {
      // A larger "moov" is read only up to the limit; the box walk then ends at the box that is
      // cut.
      const auto length = static_cast<std::size_t>(std::min(size - header_size, kMaxMoovBytes));
      if (const auto payload = read_exact(source, offset + header_size, length))
        walk_iso_boxes(*payload, probe);
      break;
    }
    offset = saturating_add(offset, size);
  }
  // Without a recognised video codec, the container's name stands in.
  if (!probe.codec) probe.codec = "MP4";
}

// "photo.heic" gives "HEIC". A lone trailing dot or invalid UTF-8 gives none.
std::optional<std::string> extension_label(const std::filesystem::path& file_name) {
  const std::string extension = file_name.extension().string();
  if (extension.size() <= 1 || !is_valid_utf8(extension)) return std::nullopt;
  std::string label = extension.substr(1);
  for (char& c : label)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return label;
}

MediaSniffResult sniff_source(ByteSource& source, const std::filesystem::path& file_name) {
  auto read = source.read(0, kHeaderBytes);
  if (!read) return unexpected("读取文件头失败: " + read.error());
  // Copied: the readers below reuse the source's buffer.
  std::array<std::uint8_t, kHeaderBytes> buffer{};
  const std::size_t n = read->size();
  std::copy(read->begin(), read->end(), buffer.begin());
  // Limited to the bytes actually read, so the zero padding of a short file is not taken for
  // content.
  const Bytes header(buffer.data(), n);

  MediaProbe probe;
  static constexpr std::uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr std::uint8_t kEbml[] = {0x1A, 0x45, 0xDF, 0xA3};
  // Does not check the length itself, so every use must first test that n covers the signature.
  const auto starts_with = [&](Bytes magic) {
    return std::equal(magic.begin(), magic.end(), header.begin());
  };
  if (n >= 24 && starts_with(kPng)) {
    probe_png(header, probe);
  } else if (n >= 26 && has_text(header, 0, "BM")) {
    probe_bmp(header, probe);
  } else if (n >= 30 && has_text(header, 0, "RIFF") && has_text(header, 8, "WEBP")) {
    probe_webp_header(header, probe);
  } else if (n >= 3 && starts_with(kJpeg)) {
    LF_TRY(probe_jpeg(source, probe));
  } else if (n >= 12 && has_text(header, 4, "ftyp")) {
    probe_iso_bmff(source, probe);
  } else if (n >= 4 && starts_with(kEbml)) {
    LF_TRY(probe_matroska(source, probe));
  } else {
    // An unknown format is still a success, labelled from the file name alone.
    probe.codec = extension_label(file_name);
  }
  return probe;
}

}  // namespace

void probe_webp_header(Bytes h, MediaProbe& probe) {
  probe.codec = "WEBP";
  // The reads below reach byte 29. Shorter data keeps the codec label but gets no size.
  if (h.size() < 30) return;
  if (has_text(h, 12, "VP8 ")) {
    // Lossy frames store 14-bit sizes; the mask removes the two scaling bits above them.
    probe.width = h[26] + (h[27] & 0x3Fu) * 256;
    probe.height = h[28] + (h[29] & 0x3Fu) * 256;
  } else if (has_text(h, 12, "VP8L")) {
    // Lossless data packs width and height, each less one, into 14 bits apiece from byte 21 on.
    probe.width = h[21] + (h[22] & 0x3Fu) * 256 + 1;
    probe.height = ((le32(h, 21) >> 14) & 0x3FFF) + 1;
  } else if (has_text(h, 12, "VP8X")) {
    // The extended header stores each size less one in three bytes: 7F 07 00 is 1919 and gives
    // 1920.
    probe.width = le24(h, 24) + 1;
    probe.height = le24(h, 27) + 1;
  }
}

void probe_jpeg_data(Bytes data, MediaProbe& probe) {
  probe.codec = "JPEG";
  const std::size_t r = data.size();
  // Starts behind the two-byte start marker.
  std::size_t i = 2;
  while (r >= 10 && i <= r - 10) {
    if (data[i] != 0xFF) {
      ++i;
      continue;
    }
    // A marker may be preceded by several FF fill bytes; i ends on the marker code itself.
    while (i < r && data[i] == 0xFF)
      ++i;
    if (i >= r || r - i < 3) return;
    const std::uint8_t marker = data[i];
    // End of image or start of scan: no frame header is expected after either.
    if (marker == 0xD9 || marker == 0xDA) return;
    // C0 to C3 are frame headers. Behind the marker come two length bytes and one of precision, so
    // the height is at i + 4 and the width at i + 6.
    if (marker >= 0xC0 && marker <= 0xC3 && r - i >= 8) {
      probe.height = be16(data, i + 4);
      probe.width = be16(data, i + 6);
      return;
    }
    const std::uint16_t length = be16(data, i + 1);
    if (length < 2) return;
    // The length counts its own two bytes but not the marker. With the marker code at 3 and a
    // length of 16, the next segment starts at 20.
    i += 1 + std::size_t{length};
  }
}

void probe_matroska_data(Bytes data, MediaProbe& probe) {
  struct CodecId {
    std::string_view id;
    std::string_view label;
  };
  static constexpr CodecId kCodecs[] = {{"V_MPEGH/ISO/HEVC", "HEVC"},
                                        {"V_MPEG4/ISO/AVC", "H.264"},
                                        {"V_AV1", "AV1"},
                                        {"V_VP9", "VP9"},
                                        {"V_VP8", "VP8"}};
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // Table order decides, not position in the file: data naming both V_VP9 and V_AV1 is labelled
  // AV1.
  for (const CodecId& c : kCodecs) {
    if (text.find(c.id) != std::string_view::npos) {
      probe.codec = std::string(c.label);
      break;
    }
  }

  // An EBML value of one or two bytes: the element id, a size byte 81 or 82, then the value.
  const auto small_uint =
      [&](std::size_t at, std::uint8_t id) -> std::optional<std::pair<std::uint32_t, std::size_t>> {
    if (at >= data.size() || data.size() - at < 3 || data[at] != id) return std::nullopt;
    const std::uint8_t size_byte = data[at + 1];
    if (size_byte != 0x81 && size_byte != 0x82) return std::nullopt;
    // The low bits of the size byte are the length: 81 means one byte, 82 two.
    const std::size_t length = size_byte & 0x0F;
    if (data.size() - at - 2 < length) return std::nullopt;
    const std::uint32_t value = length == 1 ? data[at + 2] : be16(data, at + 2);
    return std::pair{value, at + 2 + length};
  };
  // The scan stops 10 bytes before the end; written so that short data cannot underflow it.
  for (std::size_t i = 0; i + 10 < data.size(); ++i) {
    const auto width = small_uint(i, 0xB0);
    if (!width) continue;
    // The height has to follow the width directly. B0 82 07 80 BA 82 04 38 gives 1920 x 1080.
    const auto height = small_uint(width->second, 0xBA);
    if (!height) continue;
    // The scan looks at raw bytes without parsing elements, so the range check weeds out chance
    // matches and the search goes on.
    if (width->first >= 160 && width->first <= 16384 && height->first >= 120 &&
        height->first <= 16384) {
      probe.width = width->first;
      probe.height = height->first;
      return;
    }
  }
}

void walk_iso_boxes(Bytes boxes, MediaProbe& probe) {
  walk_boxes_at_depth(boxes, probe, 0);
}

MediaSniffResult sniff_media(const std::filesystem::path& file) {
  auto opened = open_regular_file(file);
  if (!opened) {
    const FileReadError& error = opened.error();
    // A folder or a special file opens, but has no header to read.
    const bool opens = error.kind == FileReadError::Kind::NotRegular;
    return unexpected((opens ? "读取文件头失败: " : "无法打开文件: ") + error.code.message());
  }
  // `opened` keeps the descriptor open until sniff_source has returned.
  FileSource source(opened->fd.get());
  return sniff_source(source, file);
}

// The name is used only for the extension label; no file is opened.
MediaSniffResult sniff_media_bytes(Bytes content, const std::filesystem::path& file_name) {
  MemorySource source(content);
  return sniff_source(source, file_name);
}

}  // namespace lf
