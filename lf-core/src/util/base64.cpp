/*
 * Decodes base64 strictly, in either alphabet, and names the offending character and offset when
 * it refuses. Lookup tables built at compile time map each byte to its 6-bit value. The decoder
 * first settles how many characters are data, then shifts their values through a small bit buffer
 * that gives up a byte whenever it holds eight bits. Leftover bits must be zero.
 */
#include "util/base64.h"

#include <array>
#include <cstdio>

namespace lf {

namespace {

// Real values run from 0 to 63, so this one cannot be mistaken for a symbol.
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> decoding_table(char plus, char slash) {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view common =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t i = 0; i < common.size(); ++i) {
    // A symbol's value is its position: "A" is 0, "a" is 26 and "0" is 52. The cast keeps bytes
    // above 0x7f from becoming negative indexes.
    table[static_cast<unsigned char>(common[i])] = static_cast<std::uint8_t>(i);
  }
  table[static_cast<unsigned char>(plus)] = 62;
  table[static_cast<unsigned char>(slash)] = 63;
  return table;
}

constexpr auto kStandard = decoding_table('+', '/');
constexpr auto kUrlSafe = decoding_table('-', '_');

std::string symbol_text(char c) {
  const auto byte = static_cast<unsigned char>(c);
  char text[16];
  if (byte >= 0x21 && byte < 0x7f) {
    std::snprintf(text, sizeof text, "'%c'", c);
  } else {
    std::snprintf(text, sizeof text, "byte 0x%02x", byte);
  }
  return text;
}

std::string invalid_symbol(char c, std::size_t offset) {
  return "invalid symbol " + symbol_text(c) + " at offset " + std::to_string(offset);
}

}  // namespace

Expected<std::string, std::string> base64_decode(std::string_view text, Base64Alphabet alphabet,
                                                 Base64Padding padding) {
  const auto& table = alphabet == Base64Alphabet::Standard ? kStandard : kUrlSafe;

  // With whole groups of four, the one or two trailing "=" are exactly what the last group
  // needs; any other "=" is met below as a character outside the alphabet.
  std::size_t data_length = text.size();
  if (padding == Base64Padding::Required) {
    if (text.size() % 4 != 0) return unexpected("invalid length " + std::to_string(text.size()));
    // At most two "=" are taken off: "TQ==" leaves 2 data characters. "T===" also leaves 2, and
    // the "=" at offset 1 is then refused as invalid padding.
    while (data_length > 0 && text.size() - data_length < 2 && text[data_length - 1] == '=') {
      --data_length;
    }
  }
  // A single left-over character carries 6 bits, too few for a byte, so no valid text has this
  // length.
  if (data_length % 4 == 1) {
    return unexpected("invalid length " + std::to_string(text.size()));
  }

  std::string out;
  out.reserve(data_length / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (std::size_t i = 0; i < data_length; ++i) {
    const std::uint8_t value = table[static_cast<unsigned char>(text[i])];
    if (value == kInvalid) {
      if (text[i] == '=') return unexpected("invalid padding at offset " + std::to_string(i));
      return unexpected(invalid_symbol(text[i], i));
    }
    // Older bits run off the top of the 32-bit buffer, which does no harm: they were already
    // output, and fewer than eight are ever pending.
    bits = (bits << 6) | value;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<char>((bits >> bit_count) & 0xff));
    }
  }
  // Two characters in the last group leave 4 spare bits and three leave 2. "TQ" decodes to "M",
  // but "TR" has a spare bit set and is refused, so each byte string has just one accepted
  // spelling per alphabet and padding mode.
  if (bit_count > 0 && (bits & ((1u << bit_count) - 1)) != 0) {
    return unexpected("invalid last symbol " + symbol_text(text[data_length - 1]) + " at offset " +
                      std::to_string(data_length - 1));
  }
  return out;
}

}  // namespace lf
