#pragma once

#include <string_view>

namespace lf::json {

// Whether a well-formed JSON number that a float type cannot hold is too small for it rather
// than too large: its first significant digit, shifted by its exponent, lies below the units.
bool magnitude_below_one(std::string_view number);

}  // namespace lf::json
