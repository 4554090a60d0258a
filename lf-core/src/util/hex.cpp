/*
 * Turns bytes into text: 0xA7 gives "a", then "7", as lower_hex_digit masks the high bits.
 */
#include "util/hex.h"

namespace lf {

std::string lower_hex_text(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text += lower_hex_digit(byte >> 4);
    text += lower_hex_digit(byte);
  }
  return text;
}

}  // namespace lf
