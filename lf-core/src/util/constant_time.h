#pragma once

#include <string_view>

namespace lf {

// Whether the two texts are equal, in a time that depends only on their lengths: for comparing
// a secret or token with what a caller presents. Texts of different lengths are unequal at once.
bool constant_time_equal(std::string_view given, std::string_view expected);

}  // namespace lf
