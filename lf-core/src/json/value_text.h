#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/text_writer.h"

namespace lf::json {

// Appends the text of a generic JSON value (a reply assembled as a value): members in the
// value's own key order, numbers and strings as the model writes them. A binary or discarded
// value fails the write and leaves `out` as it was.
Status append_value_text(std::string& out, const nlohmann::json& value, Layout layout);

}  // namespace lf::json
