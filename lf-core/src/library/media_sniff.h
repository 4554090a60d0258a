#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "util/expected.h"

namespace lf {

// What the header of a media file tells without decoding it. Every field starts as none or 0.
struct MediaProbe {
  std::optional<std::uint64_t> durationMs;  // ISO base media files only
  std::optional<std::string> codec;         // "H.264", "PNG", ... or the upper-cased extension
  std::optional<float> fps;                 // never set here; kept for the callers' records
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using MediaSniffResult = Expected<MediaProbe, std::string>;

// Reads the first bytes of `file` (more only for JPEG, Matroska and ISO base media files) and
// reports what they show. Only a regular file is read. Failures: "无法打开文件: {}",
// "读取文件头失败: {}" (also for a folder, fifo or device; with the system error text), or the
// system error text alone when a later read fails. Short or malformed data is not an error.
MediaSniffResult sniff_media(const std::filesystem::path& file);

// The same over a file's content held in memory; `file_name` gives the extension fallback.
// Never reads outside `content`.
MediaSniffResult sniff_media_bytes(std::span<const std::uint8_t> content,
                                   const std::filesystem::path& file_name);

// Readers over bytes already in memory; each fills what it finds into `probe`.
void probe_webp_header(std::span<const std::uint8_t> header, MediaProbe& probe);
void probe_jpeg_data(std::span<const std::uint8_t> data, MediaProbe& probe);
void probe_matroska_data(std::span<const std::uint8_t> data, MediaProbe& probe);
// Walks ISO boxes (offsets relative to `boxes`), descending into trak, mdia, minf and stbl.
void walk_iso_boxes(std::span<const std::uint8_t> boxes, MediaProbe& probe);

}  // namespace lf
