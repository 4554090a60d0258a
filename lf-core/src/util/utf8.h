#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lf {

// Length of the well-formed UTF-8 sequence starting at p (1 to 4), or 0 when it is not one.
std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end);

bool is_valid_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace lf
