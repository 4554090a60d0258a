#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lf {

// Decodes every "%XX"; none when a "%" is not followed by two hex digits or the result holds a
// NUL byte. "+" stays "+" (URL paths, not form data).
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace lf
