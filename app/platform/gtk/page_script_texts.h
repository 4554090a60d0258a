#pragma once

#include <string_view>

namespace lf {

// The texts of frontend/src/bridge/{bridge,dialog,link}Script.js, compiled in.
std::string_view bridge_script_text();
std::string_view dialog_script_text();
std::string_view link_script_text();

}  // namespace lf
