#pragma once

// The five operations every record of the model has: text reader, value reader, compact and
// pretty writers, value writer.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/reader.h"
#include "json/text_source.h"
#include "json/text_writer.h"
#include "json/traits.h"
#include "json/value_source.h"
#include "json/value_writer.h"
#include "json/writer.h"

namespace lf::json {

template <class T>
Result<T> from_text(std::string_view text) {
  TextSource source(text);
  T out{};
  LF_TRY(Reader<TextSource>::read(source, out));
  LF_TRY(source.finish());
  return out;
}

template <class T>
Result<T> from_value(const nlohmann::json& value) {
  ValueSource source(value);
  T out{};
  LF_TRY(Reader<ValueSource>::read(source, out));
  return out;
}

// Appends the text of a value; on failure `out` is left as it was.
template <class T>
Status append_text(std::string& out, const T& value, Layout layout, int indent = 0) {
  return append_with_writer(out, layout, indent, [&](TextWriter& writer) { write(writer, value); });
}

template <class T>
Result<std::string> to_text(const T& value, Layout layout) {
  std::string out;
  LF_TRY(append_text(out, value, layout));
  return out;
}

template <class T>
Result<nlohmann::json> to_value(const T& value) {
  ValueWriter writer;
  write(writer, value);
  if (writer.error()) return unexpected(JsonError{*writer.error()});
  return writer.take();
}

// Writes one member (key and value) into the object under construction of either sink.
template <class W, class T>
void write_entry(W& w, std::string_view key, const T& value, FieldFlags flags = {}) {
  w.key(key);
  write(w, value, flags);
}

}  // namespace lf::json
