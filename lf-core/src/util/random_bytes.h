#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lf {

// Fills the bytes from OpenSSL's CSPRNG. Throws std::system_error when it has no randomness to
// give. Any thread.
void fill_random_bytes(std::span<std::uint8_t> bytes);

template <std::size_t N>
std::array<std::uint8_t, N> random_bytes() {
  std::array<std::uint8_t, N> bytes{};
  fill_random_bytes(bytes);
  return bytes;
}

}  // namespace lf
