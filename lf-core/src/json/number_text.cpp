/*
 * Tells underflow from overflow by the decimal position of a number's first nonzero digit, without
 * working out its value: 0 for the units, 1 for the tens, -1 for the tenths.
 */
#include "json/number_text.h"

#include "util/ascii.h"

namespace lf::json {

bool magnitude_below_one(std::string_view text) {
  std::size_t i = text.front() == '-' ? 1 : 0;
  long long lead = 0;
  bool found = false;
  std::size_t int_digits = 0;
  while (i < text.size() && is_ascii_digit(text[i])) {
    if (!found && text[i] != '0') found = true;
    if (found) ++int_digits;
    ++i;
  }
  if (found) {
    lead = static_cast<long long>(int_digits) - 1;
  } else if (i < text.size() && text[i] == '.') {
    ++i;
    long long position = -1;
    while (i < text.size() && is_ascii_digit(text[i])) {
      if (!found && text[i] != '0') {
        found = true;
        lead = position;
      }
      --position;
      ++i;
    }
  }
  while (i < text.size() && text[i] != 'e' && text[i] != 'E')
    ++i;
  long long exponent = 0;
  if (i < text.size()) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size(); ++i) {
      // Stops growing past a billion, so an absurdly long exponent cannot overflow.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // 0.0012e2 has its first nonzero digit at -3, and the exponent makes it -1: too small.
  return lead + exponent < 0;
}

}  // namespace lf::json
