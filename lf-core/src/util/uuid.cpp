#include "util/uuid.h"

#include <random>

#include "util/hex.h"

namespace lf {

Uuid random_uuid_v4() {
  std::random_device random;
  Uuid uuid{};
  for (std::size_t i = 0; i < uuid.size(); i += 4) {
    const std::uint32_t word = random();
    for (std::size_t b = 0; b < 4; ++b)
      uuid[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
  return uuid;
}

std::string uuid_simple_text(const Uuid& uuid) {
  std::string text;
  text.reserve(32);
  for (const std::uint8_t byte : uuid) {
    text += lower_hex_digit(byte >> 4);
    text += lower_hex_digit(byte);
  }
  return text;
}

std::string uuid_hyphenated_text(const Uuid& uuid) {
  std::string text = uuid_simple_text(uuid);
  for (const std::size_t at : {20u, 16u, 12u, 8u})
    text.insert(at, 1, '-');
  return text;
}

}  // namespace lf
