#pragma once

#include <string>
#include <string_view>

namespace lf {

inline constexpr std::size_t kShareTokenDigits = 10;

// Ten lower-case hexadecimal digits from the system's CSPRNG. Throws std::system_error when
// the system has no randomness to give.
std::string make_share_token();

// Whether the two texts are equal, taking the same time for every text of the token's length.
bool tokens_equal(std::string_view candidate, std::string_view token);

// Whether the path is the prefix followed by exactly the token.
bool path_names_token(std::string_view path, std::string_view prefix, std::string_view token);

}  // namespace lf
