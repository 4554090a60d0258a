#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace lf {

inline constexpr std::size_t kEd25519KeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

using Ed25519PublicKey = std::array<std::uint8_t, kEd25519KeyBytes>;

// Whether the bytes are a point of the curve in its compressed form (RFC 8032 section 5.1.3):
// a y below the field prime whose x exists, and no sign bit on an x of zero. OpenSSL takes any
// 32 bytes as a key and only fails when it verifies, so this is checked first.
bool is_ed25519_point(const Ed25519PublicKey& key);

// Whether the signature verifies over the message under the key (RFC 8032 Ed25519, through
// OpenSSL). Any thread.
bool ed25519_verify(const Ed25519PublicKey& key, std::string_view message,
                    std::span<const std::uint8_t, kEd25519SignatureBytes> signature);

}  // namespace lf
