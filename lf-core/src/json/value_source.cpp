/*
 * Walks a parsed nlohmann value through pull-style calls. One pointer, pending_, marks the value
 * about to be read: successful reads clear it, the begin calls turn it into a frame on a stack,
 * and the step calls set it again from the top frame's iterator. A caller thus alternates steps
 * and reads, and stops stepping a container once Step::End has popped its frame. A failed type
 * check leaves pending_ in place, so the error can describe the value that was found.
 */
#include "json/value_source.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace lf::json {

using nlohmann::json;

namespace {

// The library's own serialiser keeps the fraction on whole numbers, so 2.0 is shown as "2.0" and
// stays distinct from an integer in messages.
std::string float_text(double value) {
  std::string text = json(value).dump();
  return text;
}

std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string:
      return "string \"" + value.get_ref<const std::string&>() + "\"";
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "no value";
  }
}

}  // namespace

Kind ValueSource::peek() const {
  // A null pointer means no value is waiting, which differs from a JSON null: that one has a
  // non-null pointer and gives Kind::Null below.
  if (!pending_) return Kind::End;
  switch (pending_->type()) {
    case json::value_t::null:
      return Kind::Null;
    case json::value_t::boolean:
      return Kind::Bool;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return Kind::Number;
    case json::value_t::string:
      return Kind::String;
    case json::value_t::array:
      return Kind::Array;
    case json::value_t::object:
      return Kind::Object;
    // Binary and discarded values end here, and since no read asks for this kind they fail as a
    // type mismatch.
    default:
      return Kind::Invalid;
  }
}

JsonError ValueSource::invalid_type(std::string_view expected) const {
  if (!pending_) return JsonError{"no value"};
  return JsonError{invalid_type_message(describe(*pending_), expected)};
}

JsonError ValueSource::too_many_elements(std::size_t) const {
  // Reports the container's full length, not the number of elements read so far. The array's frame
  // must still be open.
  return JsonError{
      invalid_length_message(frames_.back().container->size(), "fewer elements in array")};
}

Status ValueSource::read_null() {
  if (peek() != Kind::Null) return unexpected(invalid_type("null"));
  pending_ = nullptr;
  return {};
}

Result<bool> ValueSource::read_bool(std::string_view expected) {
  if (peek() != Kind::Bool) return unexpected(invalid_type(expected));
  const bool value = pending_->get<bool>();
  pending_ = nullptr;
  return value;
}

template <class T>
Result<T> ValueSource::read_integer(std::string_view expected) {
  // Keeps its own pointer because pending_ is cleared before the number is converted.
  const json* value = pending_;
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  // A float is a type mismatch even when it is whole: 3.0 is not accepted for an integer.
  if (value->is_number_float()) return unexpected(invalid_type(expected));
  // A parsed value holds every non-negative integer as unsigned, but one built in code may hold
  // it as signed: both are the same number.
  bool in_range = false;
  if (value->is_number_unsigned()) {
    in_range = value->get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<T>::max()};
  } else {
    // Values built in code hold non-negative integers as signed ones too.
    const std::int64_t n = value->get<std::int64_t>();
    // Compares by mathematical value, so -1 is refused for an unsigned type instead of wrapping to
    // its maximum.
    in_range = std::in_range<T>(n);
  }
  // Out of range is an invalid value rather than an invalid type: 256 read as std::uint8_t fails
  // here, 255 passes.
  if (!in_range) return unexpected(JsonError{invalid_value_message(describe(*value), expected)});
  pending_ = nullptr;
  if (value->is_number_unsigned()) return static_cast<T>(value->get<std::uint64_t>());
  return static_cast<T>(value->get<std::int64_t>());
}

template <class T>
Result<T> ValueSource::read_float(std::string_view expected) {
  const json* value = pending_;
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  pending_ = nullptr;
  // The unsigned test must come first, because is_number_integer() is also true for unsigned
  // numbers; 18446744073709551615 taken through std::int64_t would turn into -1.
  if (value->is_number_unsigned()) return static_cast<T>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return static_cast<T>(value->get<std::int64_t>());
  const double wide = value->get<double>();
  // Numbers a little above the largest float still round to it, as they do in the text reader.
  constexpr double kRoundsToInfinity = 0x1.ffffffp127;
  // The bound is the midpoint between the largest float and 2^128, and the comparison is strict
  // because a tie rounds up to infinity. NaN fails both tests, as its comparisons are false.
  const bool in_range =
      std::is_same_v<T, float> ? std::fabs(wide) < kRoundsToInfinity : std::isfinite(wide);
  if (!in_range) {
    return unexpected(JsonError{
        invalid_value_message(describe(*value), std::string(expected) + " within range")});
  }
  // Clamps the narrow band between the largest float and the bound above: 3.4028235e38 as a double
  // lies just over the maximum and becomes that maximum. For double the condition cannot hold,
  // since the value is finite by now.
  if (std::fabs(wide) > std::numeric_limits<T>::max()) {
    return wide > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  }
  return static_cast<T>(wide);
}

// The template bodies live in this file, so other files can link just the types instantiated here;
// a new number type needs its own line.
template Result<std::uint8_t> ValueSource::read_integer<std::uint8_t>(std::string_view);
template Result<std::uint16_t> ValueSource::read_integer<std::uint16_t>(std::string_view);
template Result<std::uint32_t> ValueSource::read_integer<std::uint32_t>(std::string_view);
template Result<std::uint64_t> ValueSource::read_integer<std::uint64_t>(std::string_view);
template Result<std::int32_t> ValueSource::read_integer<std::int32_t>(std::string_view);
template Result<std::int64_t> ValueSource::read_integer<std::int64_t>(std::string_view);
template Result<float> ValueSource::read_float<float>(std::string_view);
template Result<double> ValueSource::read_float<double>(std::string_view);

Result<std::string_view> ValueSource::read_string(std::string_view expected) {
  if (peek() != Kind::String) return unexpected(invalid_type(expected));
  const std::string& text = pending_->get_ref<const std::string&>();
  pending_ = nullptr;
  // The view points into the string held by the parsed value, so it is good for as long as that
  // value lives unchanged; clearing pending_ does not affect it.
  return std::string_view(text);
}

Status ValueSource::read_string_into(std::string& out, std::string_view expected) {
  auto text = read_string(expected);
  if (!text) return unexpected(std::move(text).error());
  out.assign(text->data(), text->size());
  return {};
}

Status ValueSource::enter(std::string_view expected, json::value_t type) {
  if (!pending_ || pending_->type() != type) return unexpected(invalid_type(expected));
  // Counts the levels above a replayed value, the open frames and the container being entered.
  // With a base of 2 and 3 open frames the new level is 6, which must stay below kMaxDepth.
  if (base_depth_ + frames_.size() + 1 >= static_cast<std::size_t>(TextSource::kMaxDepth)) {
    return unexpected(JsonError{std::string(kRecursionLimit)});
  }
  // The frame must take pending_ before it is cleared; from here the container is reachable
  // through the stack.
  frames_.push_back(Frame{pending_, pending_->cbegin()});
  pending_ = nullptr;
  return {};
}

Status ValueSource::begin_object(std::string_view expected) {
  return enter(expected, json::value_t::object);
}

Status ValueSource::begin_array(std::string_view expected) {
  return enter(expected, json::value_t::array);
}

Step ValueSource::step_key(std::string_view& key) {
  // Needs an open frame. The reference dies with pop_back(), so the end branch returns at once.
  Frame& frame = frames_.back();
  if (frame.next == frame.container->cend()) {
    frames_.pop_back();
    return Step::End;
  }
  // The key is a view into the object's own storage, and must be taken before the iterator moves
  // on.
  key = frame.next.key();
  pending_ = &*frame.next;
  ++frame.next;
  return Step::Next;
}

Step ValueSource::step_element() {
  Frame& frame = frames_.back();
  if (frame.next == frame.container->cend()) {
    frames_.pop_back();
    return Step::End;
  }
  pending_ = &*frame.next;
  ++frame.next;
  return Step::Next;
}

// The new source starts with no frames, so the captured depth is added to its base to keep the
// nesting limit counting from the outermost value. This source is unchanged, so one capture can be
// replayed repeatedly.
ValueSource ValueSource::replay(const Capture& capture) const {
  ValueSource source(*capture.value);
  source.base_depth_ = base_depth_ + capture.depth;
  return source;
}

}  // namespace lf::json
