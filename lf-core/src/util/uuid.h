#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lf {

// Sixteen random bytes with the version-4 and RFC 4122 variant bits set. Throws
// std::system_error when the system has no randomness to give.
using Uuid = std::array<std::uint8_t, 16>;
Uuid random_uuid_v4();
// 32 lower-case hexadecimal digits.
std::string uuid_simple_text(const Uuid& uuid);
// 36 characters: 8-4-4-4-12 lower-case hexadecimal digits.
std::string uuid_hyphenated_text(const Uuid& uuid);

}  // namespace lf
