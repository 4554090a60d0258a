/*
 * Builds the error texts that the JSON readers share, so that the same fault reads alike from
 * either source; the position is kept apart from the text and joined on by to_string.
 */
#include "json/json_error.h"

namespace lf::json {

std::string JsonError::to_string() const {
  if (line == 0) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string invalid_type_message(std::string_view unexpected, std::string_view expected) {
  std::string m = "invalid type: ";
  m += unexpected;
  m += ", expected ";
  m += expected;
  return m;
}

std::string invalid_value_message(std::string_view unexpected, std::string_view expected) {
  std::string m = "invalid value: ";
  m += unexpected;
  m += ", expected ";
  m += expected;
  return m;
}

std::string invalid_length_message(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_message(std::string_view key) {
  return "missing field `" + std::string(key) + "`";
}

std::string duplicate_field_message(std::string_view key) {
  return "duplicate field `" + std::string(key) + "`";
}

// `accepted` must hold `count` spellings. One gives "expected `a`", two give "expected one of `a`,
// `b`".
std::string unknown_variant_message(std::string_view spelling, const std::string_view* accepted,
                                    std::size_t count) {
  std::string m = "unknown variant `";
  m += spelling;
  m += "`, expected ";
  if (count == 1) {
    m += "`";
    m += accepted[0];
    m += "`";
    return m;
  }
  m += "one of ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) m += ", ";
    m += "`";
    m += accepted[i];
    m += "`";
  }
  return m;
}

}  // namespace lf::json
