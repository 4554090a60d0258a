#pragma once

#include <string_view>

namespace lf {

// The text without the Unicode white space at both ends; ill-formed UTF-8 counts as text.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace lf
