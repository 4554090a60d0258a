#pragma once

#include <string>
#include <string_view>

namespace lf {

inline constexpr std::size_t kShareTokenDigits = 10;

// Ten lower-case hexadecimal digits from the system's CSPRNG. Throws std::system_error when
// the system has no randomness to give.
std::string make_share_token();

// Whether the path is the prefix followed by exactly the token, the token compared in constant
// time.
bool path_names_token(std::string_view path, std::string_view prefix, std::string_view token);

}  // namespace lf
