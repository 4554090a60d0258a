/*
 * Declares a cursor that borrows a parsed JSON value instead of copying it. The value must outlive
 * the source, its captures and the string views it hands out. Its state is the pending value plus
 * a stack of open containers, which the begin calls push and the step calls pop at the end.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/text_source.h"

namespace lf::json {

// The same pull interface as TextSource over an already parsed value (IPC arguments). Keys
// cannot repeat here, and errors carry no position.
class ValueSource {
 public:
  explicit ValueSource(const nlohmann::json& value) : pending_(&value) {}

  Kind peek() const;

  Status read_null();
  Result<bool> read_bool(std::string_view expected);
  template <class T>
  Result<T> read_integer(std::string_view expected);
  template <class T>
  Result<T> read_float(std::string_view expected);
  Result<std::string_view> read_string(std::string_view expected);
  Status read_string_into(std::string& out, std::string_view expected);

  Status begin_object(std::string_view expected);
  // Steps over a parsed value never fail.
  Step step_key(std::string_view& key);
  // The extra argument is ignored; the overload lets callers pass it as they would to another
  // source.
  Step step_key(std::string_view& key, std::string_view) { return step_key(key); }
  Status begin_array(std::string_view expected);
  Step step_element();
  // Exact rather than an estimate, and requires an open container.
  std::size_t element_count_hint() const { return frames_.back().container->size(); }
  JsonError take_error() { return {}; }

  // Skipping a large subtree costs nothing extra, because the parent's iterator has already moved
  // past it.
  Status skip_value() {
    pending_ = nullptr;
    return {};
  }
  Status finish() { return {}; }

  JsonError invalid_type(std::string_view expected) const;
  JsonError error_here(std::string message) const { return JsonError{std::move(message)}; }
  JsonError too_many_elements(std::size_t) const;

  // A pointer to the value and the number of frames open around it, which replay() needs for the
  // depth limit.
  struct Capture {
    const nlohmann::json* value;
    std::size_t depth;
  };
  Result<Capture> capture_value() {
    Capture capture{pending_, frames_.size()};
    pending_ = nullptr;
    return capture;
  }
  ValueSource replay(const Capture& capture) const;

 private:
  struct Frame {
    const nlohmann::json* container;
    nlohmann::json::const_iterator next;
  };

  Status enter(std::string_view expected, nlohmann::json::value_t type);

  // Null when no value is waiting to be read.
  const nlohmann::json* pending_;
  std::vector<Frame> frames_;
  // Levels above this source's root; nonzero when it replays a nested value.
  std::size_t base_depth_ = 0;
};

}  // namespace lf::json
