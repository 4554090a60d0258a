#pragma once

// Release version texts as the update feed gives them ("v1.2.3-beta.1") and their numeric
// triple. Pure functions; any thread.

#include <compare>
#include <cstdint>
#include <string_view>

namespace lf {

struct VersionTriple {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;

  auto operator<=>(const VersionTriple&) const = default;
};

// The text without every leading "v" or "V".
std::string_view trim_version_prefix(std::string_view text);

// Trimmed, prefix removed, cut at the first "-" or "+", then the first three "."-separated
// pieces as decimal numbers; a missing, empty, non-numeric or too large piece reads as 0.
VersionTriple parse_version(std::string_view text);

}  // namespace lf
