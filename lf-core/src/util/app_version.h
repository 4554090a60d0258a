#pragma once

#include <string_view>

namespace lf {

// The program's version, as the status snapshot and the about reply give it.
inline constexpr std::string_view kAppVersion = "1.1.13";

}  // namespace lf
