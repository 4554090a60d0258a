// Feeds arbitrary bytes to the media header readers, under each extension fallback.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "library/media_sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> content(data, size);
  for (const std::string_view name : {"clip.mp4", "clip.webm", "image.png", "image.jpg", "x.bin"})
    (void)lf::sniff_media_bytes(content, name);
  return 0;
}
