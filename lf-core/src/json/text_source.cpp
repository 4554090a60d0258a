#include "json/text_source.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "json/number_text.h"
#include "util/ascii.h"
#include "util/hex.h"
#include "util/utf8.h"

namespace lf::json {

void TextSource::skip_whitespace() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r'))
    ++p_;
}

JsonError TextSource::error_at(const char* at, std::string message) const {
  std::size_t line = 1;
  const char* line_start = begin_;
  for (const char* c = begin_; c < at; ++c) {
    if (*c == '\n') {
      ++line;
      line_start = c + 1;
    }
  }
  return JsonError{std::move(message), line, static_cast<std::size_t>(at - line_start) + 1};
}

JsonError TextSource::unexpected_end_or_char(std::string_view what) const {
  if (p_ >= end_) return error_here("EOF while parsing " + std::string(what));
  return error_here("expected " + std::string(what));
}

Kind TextSource::peek() {
  skip_whitespace();
  if (p_ >= end_) return Kind::End;
  switch (*p_) {
    case 'n':
      return Kind::Null;
    case 't':
    case 'f':
      return Kind::Bool;
    case '"':
      return Kind::String;
    case '[':
      return Kind::Array;
    case '{':
      return Kind::Object;
    case '-':
      return Kind::Number;
    default:
      return is_ascii_digit(*p_) ? Kind::Number : Kind::Invalid;
  }
}

Status TextSource::expect_literal(std::string_view literal) {
  const auto left = static_cast<std::size_t>(end_ - p_);
  if (left < literal.size() || std::memcmp(p_, literal.data(), literal.size()) != 0) {
    if (left < literal.size() && std::memcmp(p_, literal.data(), left) == 0) {
      p_ = end_;
      return unexpected(error_here("EOF while parsing a value"));
    }
    return unexpected(error_here("expected ident"));
  }
  p_ += literal.size();
  return {};
}

Status TextSource::read_null() {
  if (peek() != Kind::Null) return unexpected(invalid_type("null"));
  return expect_literal("null");
}

Result<bool> TextSource::read_bool(std::string_view expected) {
  if (peek() != Kind::Bool) return unexpected(invalid_type(expected));
  const bool value = *p_ == 't';
  LF_TRY(expect_literal(value ? "true" : "false"));
  return value;
}

Result<TextSource::Number> TextSource::scan_number() {
  const char* start = p_;
  const char* q = p_;
  if (q < end_ && *q == '-') ++q;
  if (q >= end_) {
    p_ = q;
    return unexpected(error_here("EOF while parsing a value"));
  }
  if (*q == '0') {
    ++q;
    if (q < end_ && is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here("invalid number"));
    }
  } else if (is_ascii_digit(*q)) {
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  } else {
    p_ = q;
    return unexpected(error_here("invalid number"));
  }
  bool integral = true;
  if (q < end_ && *q == '.') {
    integral = false;
    ++q;
    if (q >= end_ || !is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here(q >= end_ ? "EOF while parsing a value" : "invalid number"));
    }
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  }
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    integral = false;
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    if (q >= end_ || !is_ascii_digit(*q)) {
      p_ = q;
      return unexpected(error_here(q >= end_ ? "EOF while parsing a value" : "invalid number"));
    }
    while (q < end_ && is_ascii_digit(*q))
      ++q;
  }
  p_ = q;
  return Number{std::string_view(start, static_cast<std::size_t>(q - start)), integral};
}

template <class T>
Result<T> TextSource::read_integer(std::string_view expected) {
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  const char* start = p_;
  auto number = scan_number();
  if (!number) return unexpected(std::move(number).error());
  const std::string_view text = number->text;
  if (!number->integral) {
    return unexpected(error_at(
        start, invalid_type_message("floating point `" + std::string(text) + "`", expected)));
  }
  if (text == "-0") return T{0};
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return unexpected(
        error_at(start, invalid_value_message("integer `" + std::string(text) + "`", expected)));
  }
  return value;
}

template <class T>
Result<T> TextSource::read_float(std::string_view expected) {
  if (peek() != Kind::Number) return unexpected(invalid_type(expected));
  const char* start = p_;
  auto number = scan_number();
  if (!number) return unexpected(std::move(number).error());
  const std::string_view text = number->text;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (!magnitude_below_one(text)) {
      return unexpected(
          error_at(start, invalid_value_message("number `" + std::string(text) + "`",
                                                std::string(expected) + " within range")));
    }
    // Underflow: the nearest value is zero or a subnormal; go through the wider type for it.
    double wide = 0;
    const auto narrow = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (narrow.ec == std::errc()) return static_cast<T>(wide);
    return text.front() == '-' ? -T(0) : T(0);
  }
  if (ec != std::errc() || end != text.data() + text.size()) {
    return unexpected(error_at(start, "invalid number"));
  }
  return value;
}

template Result<std::uint8_t> TextSource::read_integer<std::uint8_t>(std::string_view);
template Result<std::uint16_t> TextSource::read_integer<std::uint16_t>(std::string_view);
template Result<std::uint32_t> TextSource::read_integer<std::uint32_t>(std::string_view);
template Result<std::uint64_t> TextSource::read_integer<std::uint64_t>(std::string_view);
template Result<std::int32_t> TextSource::read_integer<std::int32_t>(std::string_view);
template Result<std::int64_t> TextSource::read_integer<std::int64_t>(std::string_view);
template Result<float> TextSource::read_float<float>(std::string_view);
template Result<double> TextSource::read_float<double>(std::string_view);

Result<char32_t> TextSource::read_hex4() {
  if (end_ - p_ < 4) {
    p_ = end_;
    return unexpected(error_here("EOF while parsing a string"));
  }
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit_value(p_[i]);
    if (digit < 0) {
      p_ += i;
      return unexpected(error_here("invalid escape"));
    }
    value = (value << 4) | static_cast<char32_t>(digit);
  }
  p_ += 4;
  return value;
}

// Decodes the rest of a string whose plain prefix [start, p_) needs no decoding, into scratch_.
Status TextSource::decode_string_rest(const char* start) {
  scratch_.assign(start, p_);
  while (true) {
    if (p_ >= end_) return unexpected(error_here("EOF while parsing a string"));
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return {};
    }
    if (c < 0x20) {
      return unexpected(
          error_here("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    if (c >= 0x80) {
      const auto n = utf8_sequence_length(reinterpret_cast<const unsigned char*>(p_),
                                          reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) return unexpected(error_here("invalid unicode in string"));
      scratch_.append(p_, n);
      p_ += n;
      continue;
    }
    if (c != '\\') {
      scratch_ += static_cast<char>(c);
      ++p_;
      continue;
    }
    ++p_;
    if (p_ >= end_) return unexpected(error_here("EOF while parsing a string"));
    const char escape = *p_++;
    switch (escape) {
      case '"':
        scratch_ += '"';
        break;
      case '\\':
        scratch_ += '\\';
        break;
      case '/':
        scratch_ += '/';
        break;
      case 'b':
        scratch_ += '\b';
        break;
      case 'f':
        scratch_ += '\f';
        break;
      case 'n':
        scratch_ += '\n';
        break;
      case 'r':
        scratch_ += '\r';
        break;
      case 't':
        scratch_ += '\t';
        break;
      case 'u': {
        auto unit = read_hex4();
        if (!unit) return unexpected(std::move(unit).error());
        char32_t cp = *unit;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return unexpected(error_here("lone leading surrogate in hex escape"));
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
            return unexpected(error_here("unexpected end of hex escape"));
          }
          p_ += 2;
          auto low = read_hex4();
          if (!low) return unexpected(std::move(low).error());
          if (*low < 0xDC00 || *low > 0xDFFF) {
            return unexpected(error_here("lone leading surrogate in hex escape"));
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(scratch_, cp);
        break;
      }
      default:
        --p_;
        return unexpected(error_here("invalid escape"));
    }
  }
}

Result<std::string_view> TextSource::scan_string() {
  ++p_;  // opening quote
  const char* start = p_;
  while (p_ < end_) {
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      std::string_view plain(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      return plain;
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) break;
    ++p_;
  }
  LF_TRY(decode_string_rest(start));
  return std::string_view(scratch_);
}

Result<std::string_view> TextSource::read_string(std::string_view expected) {
  if (peek() != Kind::String) return unexpected(invalid_type(expected));
  return scan_string();
}

Status TextSource::enter(const char* at) {
  if (depth_ + 1 >= kMaxDepth) return unexpected(error_at(at, std::string(kRecursionLimit)));
  ++depth_;
  first_[static_cast<std::size_t>(depth_)] = true;
  return {};
}

Status TextSource::begin_object(std::string_view expected) {
  if (peek() != Kind::Object) return unexpected(invalid_type(expected));
  LF_TRY(enter(p_));
  ++p_;
  return {};
}

Status TextSource::begin_array(std::string_view expected) {
  if (peek() != Kind::Array) return unexpected(invalid_type(expected));
  LF_TRY(enter(p_));
  ++p_;
  return {};
}

// Past the separator before the next member of the open object or list, or past its end (false).
Result<bool> TextSource::step_to_next_member(char close, std::string_view container) {
  skip_whitespace();
  bool& first = first_[static_cast<std::size_t>(depth_)];
  if (p_ >= end_) return unexpected(error_here("EOF while parsing " + std::string(container)));
  if (*p_ == close) {
    ++p_;
    leave();
    return false;
  }
  if (!first) {
    if (*p_ != ',')
      return unexpected(error_here("expected `,` or `" + std::string(1, close) + "`"));
    ++p_;
    skip_whitespace();
    if (p_ < end_ && *p_ == close) return unexpected(error_here("trailing comma"));
  }
  first = false;
  return true;
}

Result<bool> TextSource::next_key(std::string_view& key) {
  auto more = step_to_next_member('}', "an object");
  if (!more || !*more) return more;
  if (p_ >= end_) return unexpected(error_here("EOF while parsing an object"));
  if (*p_ != '"') return unexpected(error_here("key must be a string"));
  auto text = scan_string();
  if (!text) return unexpected(std::move(text).error());
  key = *text;
  skip_whitespace();
  if (p_ >= end_) return unexpected(error_here("EOF while parsing an object"));
  if (*p_ != ':') return unexpected(error_here("expected `:`"));
  ++p_;
  return true;
}

Result<bool> TextSource::next_element() {
  return step_to_next_member(']', "a list");
}

Status TextSource::skip_value() {
  switch (peek()) {
    case Kind::Null:
      return expect_literal("null");
    case Kind::Bool:
      return expect_literal(*p_ == 't' ? "true" : "false");
    case Kind::Number: {
      auto number = scan_number();
      if (!number) return unexpected(std::move(number).error());
      return {};
    }
    case Kind::String: {
      auto text = scan_string();
      if (!text) return unexpected(std::move(text).error());
      return {};
    }
    case Kind::Array: {
      LF_TRY(begin_array("a sequence"));
      while (true) {
        auto more = next_element();
        if (!more) return unexpected(std::move(more).error());
        if (!*more) return {};
        LF_TRY(skip_value());
      }
    }
    case Kind::Object: {
      LF_TRY(begin_object("a map"));
      std::string_view key;
      while (true) {
        auto more = next_key(key);
        if (!more) return unexpected(std::move(more).error());
        if (!*more) return {};
        LF_TRY(skip_value());
      }
    }
    case Kind::End:
      return unexpected(error_here("EOF while parsing a value"));
    case Kind::Invalid:
      break;
  }
  return unexpected(error_here("expected value"));
}

Status TextSource::finish() {
  skip_whitespace();
  if (p_ != end_) return unexpected(error_here("trailing characters"));
  return {};
}

std::string TextSource::describe_next() {
  const char* saved = p_;
  std::string description;
  switch (peek()) {
    case Kind::Null:
      if (expect_literal("null")) description = "null";
      break;
    case Kind::Bool: {
      const bool value = *p_ == 't';
      if (expect_literal(value ? "true" : "false")) {
        description = value ? "boolean `true`" : "boolean `false`";
      }
      break;
    }
    case Kind::Number: {
      auto number = scan_number();
      if (number) {
        description =
            (number->integral ? "integer `" : "floating point `") + std::string(number->text) + "`";
      }
      break;
    }
    case Kind::String: {
      auto text = scan_string();
      if (text) description = "string \"" + std::string(*text) + "\"";
      break;
    }
    case Kind::Array:
      description = "sequence";
      break;
    case Kind::Object:
      description = "map";
      break;
    default:
      break;
  }
  p_ = saved;
  return description;
}

JsonError TextSource::invalid_type(std::string_view expected) {
  const Kind kind = peek();
  if (kind == Kind::End) return error_here("EOF while parsing a value");
  if (kind == Kind::Invalid) return error_here("expected value");
  const char* at = p_;
  std::string description = describe_next();
  if (description.empty()) {
    // The value itself is malformed: report that instead.
    auto status = skip_value();
    JsonError error = status ? error_at(at, "expected value") : std::move(status).error();
    p_ = at;
    return error;
  }
  return error_at(at, invalid_type_message(description, expected));
}

Result<TextSource::Capture> TextSource::capture_value() {
  skip_whitespace();
  const char* start = p_;
  const int depth = depth_;
  LF_TRY(skip_value());
  return Capture{start, p_, depth};
}

TextSource TextSource::replay(const Capture& capture) const {
  TextSource source(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
  source.p_ = capture.start;
  source.end_ = capture.stop;
  source.depth_ = capture.depth;
  return source;
}

}  // namespace lf::json
