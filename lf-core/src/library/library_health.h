#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/command_replies.h"
#include "model/wallpaper_item.h"

namespace lf {

// What decides that two files hold the same content: the size and a 64-bit FNV-1a hash over
// the size (8 bytes, little-endian) and up to three 256 KiB samples of the file (the start, and
// for files above 768 KiB also the middle and the end).
struct FileFingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileFingerprint&) const = default;
};

// The fingerprint of the file at `path`, whose size is `size` as its status gave it. `buffer`
// is reused for every sample and grown as needed. None when the file cannot be opened or read,
// or is no regular file.
std::optional<FileFingerprint> fingerprint_file(const std::string& path, std::uint64_t size,
                                                std::vector<unsigned char>& buffer);

// Examines the user's own video and image items: files that are gone, and items that hold the
// same content more than once with the copy to keep. Reads at most 768 KiB per file; changes
// nothing and never fails (an unreadable file is left out of both lists).
LibraryHealthReport check_library_health_blocking(const std::vector<WallpaperItem>& library);

}  // namespace lf
