/*
 * Makes version-4 UUIDs and writes them as text.
 */
#include "util/uuid.h"

#include "util/hex.h"
#include "util/random_bytes.h"

namespace lf {

Uuid random_uuid_v4() {
  Uuid uuid = random_bytes<16>();
  // Keeps the low half and sets the high half to 4: 0xAB becomes 0x4B.
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
  return uuid;
}

std::string uuid_simple_text(const Uuid& uuid) {
  return lower_hex_text(uuid);
}

std::string uuid_hyphenated_text(const Uuid& uuid) {
  std::string text = uuid_simple_text(uuid);
  // Inserting from the right keeps the smaller positions valid.
  for (const std::size_t at : {20u, 16u, 12u, 8u})
    text.insert(at, 1, '-');
  return text;
}

}  // namespace lf
