#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace lf::json {

// A reader or writer failure. Text reader errors carry a 1-based line and column; the value
// reader and the writers leave both at 0.
struct JsonError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  // The message, followed by " at line L column C" when the error has a position.
  std::string to_string() const;
  bool operator==(const JsonError&) const = default;
};

using Status = Expected<void, JsonError>;

template <class T>
using Result = Expected<T, JsonError>;

// Message builders shared by both readers.
std::string invalid_type_message(std::string_view unexpected, std::string_view expected);
std::string invalid_value_message(std::string_view unexpected, std::string_view expected);
std::string invalid_length_message(std::size_t length, std::string_view expected);
std::string missing_field_message(std::string_view key);
std::string duplicate_field_message(std::string_view key);
std::string unknown_variant_message(std::string_view spelling, const std::string_view* accepted,
                                    std::size_t count);

inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
inline constexpr std::string_view kInvalidPathUtf8 = "path contains invalid UTF-8 characters";

}  // namespace lf::json
