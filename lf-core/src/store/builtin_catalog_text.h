#pragma once

#include <string_view>

namespace lf {

// The text of data/builtin-catalog.json, compiled into the library by the build.
std::string_view builtin_catalog_text();

}  // namespace lf
