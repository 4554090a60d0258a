#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "json/json_error.h"

namespace lf::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object, End, Invalid };

// One step through an object or a list: another member follows, the container ended, or the
// text is malformed (the error is kept in the source, see take_error()).
enum class Step : std::uint8_t { Next, End, Failed };

// A pull reader over JSON text: the record readers ask for one value at a time and the text is
// read once, without building a tree. Strings are checked to be well-formed UTF-8.
class TextSource {
 public:
  static constexpr int kMaxDepth = 128;

  explicit TextSource(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // Kind of the next value, after skipping whitespace.
  Kind peek() {
    skip_whitespace();
    if (p_ >= end_) return Kind::End;
    return kKindOf[static_cast<unsigned char>(*p_)];
  }

  Status read_null();
  Result<bool> read_bool(std::string_view expected);
  template <class T>
  Result<T> read_integer(std::string_view expected);
  template <class T>
  Result<T> read_float(std::string_view expected);
  // The same reads straight into `out`, which is left as it was on failure.
  Status read_bool_into(bool& out, std::string_view expected);
  template <class T>
  Status read_integer_into(T& out, std::string_view expected);
  template <class T>
  Status read_float_into(T& out, std::string_view expected);
  // The view stays valid until the next read.
  Result<std::string_view> read_string(std::string_view expected);
  // The same string, decoded straight into `out`.
  Status read_string_into(std::string& out, std::string_view expected);

  Status begin_object(std::string_view expected);
  // Next member's key; End at the end of the object, which is then consumed.
  Step step_key(std::string_view& key);
  // The same, comparing the text in place with `quoted` first: a plain key in quotes and the
  // colon (`"key":`), or empty for none; on a match `key` is `quoted` itself.
  Step step_key(std::string_view& key, std::string_view quoted);
  Status begin_array(std::string_view expected);
  // Whether another element follows; the end of the array is consumed when not.
  Step step_element();
  // The elements of the list of scalars just begun when its end is a short way ahead, else 0.
  std::size_t element_count_hint() const;
  // The error of the last step that failed.
  JsonError take_error() { return std::move(error_); }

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

  // The kind of value that each first byte begins.
  static constexpr std::array<Kind, 256> kKindOf = [] {
    std::array<Kind, 256> kinds{};
    kinds.fill(Kind::Invalid);
    kinds['n'] = Kind::Null;
    kinds['t'] = kinds['f'] = Kind::Bool;
    kinds['"'] = Kind::String;
    kinds['['] = Kind::Array;
    kinds['{'] = Kind::Object;
    kinds['-'] = Kind::Number;
    for (char c = '0'; c <= '9'; ++c)
      kinds[static_cast<unsigned char>(c)] = Kind::Number;
    return kinds;
  }();

  void skip_whitespace() {
    // Every whitespace byte is at most a space; most values follow none or one.
    if (p_ < end_ && static_cast<unsigned char>(*p_) <= ' ') skip_whitespace_run();
  }
  void skip_whitespace_run();
  void skip_line_break();
  // The one space a pretty layout puts after a colon.
  void skip_space_before_value() {
    if (end_ - p_ > 1 && *p_ == ' ' && static_cast<unsigned char>(p_[1]) > ' ') ++p_;
  }
  JsonError error_at(const char* at, std::string message) const;
  JsonError unexpected_end_or_char(std::string_view what) const;
  Result<Number> scan_number();
  Status expect_literal(std::string_view literal);
  Status enter(const char* at);
  void leave() { --depth_; }
  Step fail(JsonError error) {
    error_ = std::move(error);
    return Step::Failed;
  }
  Step step_to_next_member(char close, std::string_view container);
  [[gnu::noinline]] Step step_to_first_member_or_end(char close, std::string_view container);
  [[gnu::noinline]] Step trailing_comma();
  // step_key(key, quoted) past its common case.
  [[gnu::noinline]] Step step_to_key(std::string_view& key, std::string_view quoted);
  void skip_plain_string_bytes();
  Result<std::string_view> scan_string();
  Status decode_string_rest(const char* start, std::string& out);
  Result<char32_t> read_hex4();
  std::string describe_next();

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::array<bool, kMaxDepth + 1> first_{};
  std::string scratch_;
  JsonError error_;
};

}  // namespace lf::json
