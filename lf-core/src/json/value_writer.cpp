/*
 * Places each finished or newly opened value into the innermost open container, or at the root
 * when none is open.
 */
#include "json/value_writer.h"

#include "util/utf8.h"

namespace lf::json {

nlohmann::json* ValueWriter::put(nlohmann::json value) {
  if (stack_.empty()) {
    root_ = std::move(value);
    return &root_;
  }
  nlohmann::json& top = *stack_.back();
  // Assigning through the key means a repeated key replaces the earlier member.
  if (top.is_object()) return &(top[key_] = std::move(value));
  top.push_back(std::move(value));
  return &top.back();
}

void ValueWriter::write_string(std::string_view text) {
  if (is_valid_utf8(text)) {
    put(std::string(text));
  } else {
    put(to_valid_utf8(text));
  }
}

}  // namespace lf::json
