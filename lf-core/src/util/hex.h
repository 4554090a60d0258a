#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lf {

// The value of one hexadecimal digit of either case; -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lower-case digit for a value from 0 to 15.
constexpr char lower_hex_digit(unsigned value) {
  return "0123456789abcdef"[value & 0xF];
}

// Two lower-case digits a byte, high digit first.
std::string lower_hex_text(std::span<const std::uint8_t> bytes);

}  // namespace lf
