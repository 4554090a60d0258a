#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/json_error.h"

namespace lf::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object, End, Invalid };

// A pull reader over JSON text: the record readers ask for one value at a time and the text is
// read once, without building a tree. Strings are checked to be well-formed UTF-8.
class TextSource {
 public:
  static constexpr int kMaxDepth = 128;

  explicit TextSource(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // Kind of the next value, after skipping whitespace.
  Kind peek();

  Status read_null();
  Result<bool> read_bool(std::string_view expected);
  template <class T>
  Result<T> read_integer(std::string_view expected);
  template <class T>
  Result<T> read_float(std::string_view expected);
  // The view stays valid until the next read.
  Result<std::string_view> read_string(std::string_view expected);

  Status begin_object(std::string_view expected);
  // Next member's key; false at the end of the object, which is then consumed.
  Result<bool> next_key(std::string_view& key);
  Status begin_array(std::string_view expected);
  // Whether another element follows; the end of the array is consumed when not.
  Result<bool> next_element();

  Status skip_value();
  // Only whitespace may follow the document.
  Status finish();

  // An error naming what the next value is, for a value of the wrong kind.
  JsonError invalid_type(std::string_view expected);
  JsonError error_here(std::string message) const { return error_at(p_, std::move(message)); }
  // The error for an array with more elements than the record has fields.
  JsonError too_many_elements(std::size_t) const { return error_here("trailing characters"); }

  // A member value kept for a later read (internally tagged enums).
  struct Capture {
    const char* start;
    const char* stop;
    int depth;
  };
  Result<Capture> capture_value();
  TextSource replay(const Capture& capture) const;

 private:
  struct Number {
    std::string_view text;
    bool integral;
  };

  void skip_whitespace();
  JsonError error_at(const char* at, std::string message) const;
  JsonError unexpected_end_or_char(std::string_view what) const;
  Result<Number> scan_number();
  Status expect_literal(std::string_view literal);
  Status enter(const char* at);
  void leave() { --depth_; }
  Result<bool> step_to_next_member(char close, std::string_view container);
  Result<std::string_view> scan_string();
  Status decode_string_rest(const char* start);
  Result<char32_t> read_hex4();
  std::string describe_next();

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::array<bool, kMaxDepth + 1> first_{};
  std::string scratch_;
};

}  // namespace lf::json
