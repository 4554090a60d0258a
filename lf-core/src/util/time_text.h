#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lf {

// A UTC instant broken into its calendar fields (proleptic Gregorian calendar).
struct UtcFields {
  std::int32_t year = 1970;
  std::uint32_t month = 1;  // 1-12
  std::uint32_t day = 1;    // 1-31
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;
  std::uint32_t nanosecond = 0;  // 0-999,999,999

  bool operator==(const UtcFields&) const = default;
};

UtcFields utc_fields(std::chrono::system_clock::time_point time);

// RFC 3339 with the offset "+00:00", for example "2024-02-29T23:59:07.250+00:00". The fraction
// of a second is left out when it is zero, otherwise written with 3, 6 or 9 digits, the fewest
// that hold it exactly.
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

}  // namespace lf
