#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"

namespace lf::json {

enum class Layout : std::uint8_t { Compact, Pretty };

// Appends JSON text to a buffer in the compact layout (no whitespace) or the pretty layout (two
// spaces per level, one member or element per line, no line break after the last bracket).
class TextWriter {
 public:
  TextWriter(std::string& out, Layout layout, int indent = 0)
      : out_(out), layout_(layout), base_indent_(indent) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // Starts a member of the current object.
  void key(std::string_view key);

  void write_null();
  void write_bool(bool value);
  void write_unsigned(std::uint64_t value);
  void write_signed(std::int64_t value);
  void write_float(float value);
  void write_double(double value);
  // Text that is not well-formed UTF-8 is written with U+FFFD in place of each bad sequence.
  void write_string(std::string_view text);

  // The first failure ends the write; later output is discarded by the caller.
  void fail(std::string_view message) {
    if (!error_) error_ = std::string(message);
  }
  const std::optional<std::string>& error() const { return error_; }

  // Threads a long array of records may be written on; 1 keeps the whole write on the calling
  // thread. By default the hardware's count, at most 8.
  void set_piece_threads(std::size_t threads) { piece_threads_ = threads; }
  std::size_t piece_threads() const;

  // A run of elements of the array just opened, written into its own text.
  struct Run {
    std::string text;
    std::optional<std::string> error;
  };
  // A writer of one run, in this writer's layout and depth, that writes on its own thread only:
  // `first` for the run that starts the array.
  TextWriter run_writer(std::string& out, bool first) const;
  // Appends the runs in order, as if their elements had been written here, and keeps the first
  // failure.
  void append_runs(const std::vector<Run>& runs);

 private:
  TextWriter(std::string& out, Layout layout, int indent, bool first_in_array);

  void open(char bracket);
  void close(char bracket);
  void before_value();
  void newline_and_indent(int level);

  std::string& out_;
  Layout layout_;
  int base_indent_;
  int depth_ = 0;
  std::array<bool, 130> first_{};
  bool after_key_ = false;
  std::size_t piece_threads_ = 0;  // 0: the default
  std::optional<std::string> error_;
};

// Shortest round-trip decimal forms with ".0" on whole numbers; `null` when not finite.
void append_float(std::string& out, float value);
void append_double(std::string& out, double value);
// A JSON string with the model's escapes: quote, backslash and control characters only.
void append_quoted(std::string& out, std::string_view text);

// Runs `write_into` on a writer appending to `out`; on failure `out` is left as it was.
template <class Write>
Status append_with_writer(std::string& out, Layout layout, int indent, Write&& write_into) {
  const std::size_t mark = out.size();
  TextWriter writer(out, layout, indent);
  write_into(writer);
  if (writer.error()) {
    out.resize(mark);
    return unexpected(JsonError{*writer.error()});
  }
  return {};
}

}  // namespace lf::json
