/*
 * Reads floating-point numbers and skips values in a call's text with the results a parsed tree
 * would give. read_float takes the number's text from number_text, tries it as a 64-bit integer
 * when it is written as one, and otherwise goes through a double in tree_float. Whatever the tree
 * would treat differently is returned as an error.
 */
#include "commands/body_text_source.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lf {
namespace {

// The whole text must be used up and fit N: as an int64_t "12" gives 12, while "12x" or a number
// beyond 64 bits gives none.
template <class N>
std::optional<N> parse_whole(std::string_view text) {
  N value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_integral(std::string_view number) {
  return number.find_first_of(".eE") == std::string_view::npos;
}

// The double nlohmann's parse holds for a number that is not an integer it keeps as one, in
// the range the tree reader accepts for T.
template <class T>
std::optional<T> tree_float(std::string_view text) {
  const auto wide = parse_whole<double>(text);
  if (!wide) return std::nullopt;
  // Halfway between the largest float and 2^128: from here on a double rounds to infinity as a
  // float, so it is refused.
  constexpr double kRoundsToInfinity = 0x1.ffffffp127;
  const bool in_range =
      std::is_same_v<T, float> ? std::fabs(*wide) < kRoundsToInfinity : std::isfinite(*wide);
  if (!in_range) return std::nullopt;
  // A double just above the largest float but below the halfway point is brought back to that
  // largest value; with T as double this cannot happen.
  if (std::fabs(*wide) > std::numeric_limits<T>::max()) {
    return *wide > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  }
  return static_cast<T>(*wide);
}

}  // namespace

// The returned view points into the source's own text, so it holds only as long as that text.
json::Result<std::string_view> BodyTextSource::number_text(std::string_view expected) {
  if (peek() != json::Kind::Number) return unexpected(invalid_type(expected));
  auto capture = capture_value();
  if (!capture) return unexpected(std::move(capture).error());
  return std::string_view(capture->start, static_cast<std::size_t>(capture->stop - capture->start));
}

template <class T>
json::Result<T> BodyTextSource::read_float(std::string_view expected) {
  auto text = number_text(expected);
  if (!text) return unexpected(std::move(text).error());
  // Going through an integer matters for "-0", which becomes plain 0, and for rounding once
  // instead of twice. Integers too wide for 64 bits, such as 18446744073709551616, fall through to
  // the double.
  if (is_integral(*text)) {
    if (text->front() == '-') {
      if (const auto n = parse_whole<std::int64_t>(*text)) return static_cast<T>(*n);
    } else if (const auto n = parse_whole<std::uint64_t>(*text)) {
      return static_cast<T>(*n);
    }
  }
  if (const auto value = tree_float<T>(*text)) return *value;
  return unexpected(error_here("number `" + std::string(*text) + "` read otherwise by the tree"));
}

json::Status BodyTextSource::skip_value() {
  auto capture = capture_value();
  if (!capture) return unexpected(std::move(capture).error());
  // The captured text is checked again because nlohmann refuses some numbers by size, such as
  // 1e999.
  if (!nlohmann::json::accept(capture->start, capture->stop)) {
    return unexpected(error_here("a value the tree's parse refuses"));
  }
  return {};
}

// These match the extern declarations in the header; another T needs a line in both places.
template json::Result<float> BodyTextSource::read_float<float>(std::string_view);
template json::Result<double> BodyTextSource::read_float<double>(std::string_view);

}  // namespace lf
