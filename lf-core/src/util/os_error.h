#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace lf {

// The error of the last failed system call (errno).
inline std::error_code last_os_error() {
  return {errno, std::generic_category()};
}

// The system's words for an errno value.
inline std::string system_error_text(int code) {
  return std::generic_category().message(code);
}

}  // namespace lf
