/*
 * Trims in one forward pass and returns a view into the caller's text, so that text must outlive
 * the result.
 */
#include "util/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace lf {

std::string_view trim_unicode_white_space(std::string_view text) {
  const char* s = text.data();
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t first = length;
  std::int32_t last = length;
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t begin = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) {
      if (first == length) first = begin;
      last = i;
    }
  }
  // Nothing but white space, or no text at all, leaves first at its starting value.
  if (first == length) return {};
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

}  // namespace lf
