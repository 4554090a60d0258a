#pragma once

#include <string>
#include <string_view>

#include "model/settings.h"

namespace lf {

// The form in which program names are compared: no surrounding white space or quotation marks,
// no folder part, fully lower-cased, without one trailing ".exe". May be empty.
std::string normalize_process_name(std::string_view name);

// Cleans `settings.appRules` before they are saved: drops rules whose program name is empty in
// normal form and later duplicates (same normal name, condition and action), trims and cuts
// each `process` to 260 code points, fills blank ids, and keeps at most 64 rules.
void normalize_app_rules(Settings& settings);

}  // namespace lf
