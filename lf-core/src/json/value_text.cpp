/*
 * Turns a generic JSON value into text by recursing over it and issuing one writer call per scalar
 * and a begin/end pair per container. The writer handles separators and layout, and
 * append_with_writer restores the buffer if the walk recorded a failure.
 */
#include "json/value_text.h"

namespace lf::json {

namespace {

void write_value(TextWriter& w, const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      w.write_null();
      return;
    case Type::boolean:
      w.write_bool(value.get<bool>());
      return;
    case Type::number_integer:
      w.write_signed(value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      w.write_unsigned(value.get<std::uint64_t>());
      return;
    case Type::number_float:
      w.write_double(value.get<double>());
      return;
    case Type::string:
      w.write_string(value.get_ref<const std::string&>());
      return;
    case Type::array:
      w.begin_array();
      for (const auto& element : value)
        write_value(w, element);
      w.end_array();
      return;
    case Type::object:
      w.begin_object();
      // Each key must be followed by exactly one value, which the recursive call supplies.
      for (const auto& [key, member] : value.items()) {
        w.key(key);
        write_value(w, member);
      }
      w.end_object();
      return;
    case Type::binary:
    case Type::discarded:
      w.fail("a binary or discarded value has no JSON text");
      // fail() does not stop the walk, so a placeholder still fills the slot; the text is dropped
      // afterwards.
      w.write_null();
      return;
  }
}

}  // namespace

Status append_value_text(std::string& out, const nlohmann::json& value, Layout layout) {
  return append_with_writer(out, layout, 0,
                            [&](TextWriter& writer) { write_value(writer, value); });
}

}  // namespace lf::json
