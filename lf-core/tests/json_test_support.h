#pragma once

// Helpers for the codec and model tests: run a reader on a text and describe the outcome as one
// string, "ok <compact text>" or "error <message>", so that tables can hold both kinds of case.

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/codec.h"

namespace lf::test {

struct Outcome {
  bool ok = false;
  std::string text;  // the compact text written back, or the error message
  json::JsonError error;
};

inline std::string describe(const Outcome& o) {
  return (o.ok ? "ok " : "error ") + o.text;
}

template <class T>
Outcome written_back(const json::Result<T>& read) {
  if (!read) return Outcome{false, read.error().message, read.error()};
  auto text = json::to_text(*read, json::Layout::Compact);
  if (!text) return Outcome{false, "write failed: " + text.error().message, text.error()};
  return Outcome{true, *text, {}};
}

template <class T>
Outcome read_text(std::string_view input) {
  return written_back(json::from_text<T>(input));
}

// The same input through the value reader, as an IPC argument arrives: parsed first.
template <class T>
Outcome read_value(std::string_view input) {
  return written_back(json::from_value<T>(nlohmann::json::parse(input)));
}

// Both readers of one type, so that a table can name the type of each case.
struct Readers {
  Outcome (*text)(std::string_view);
  Outcome (*value)(std::string_view);
};

template <class T>
inline constexpr Readers readers_of{&read_text<T>, &read_value<T>};

// One input, read by both readers, which must agree: `expect` is the start of "ok <text written
// back>" or a part of "error <message>".
struct ReadCase {
  const char* name;
  Readers read;
  std::string_view input;
  std::string_view expect;
};

inline void expect_both(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = c.read.text(c.input);
    const auto value = c.read.value(c.input);
    EXPECT_THAT(describe(text), ::testing::HasSubstr(c.expect)) << c.input;
    EXPECT_THAT(describe(value), ::testing::HasSubstr(c.expect)) << c.input;
    EXPECT_EQ(text.ok, value.ok);
    if (text.ok && value.ok) {
      EXPECT_EQ(text.text, value.text);
    }
    if (!text.ok) {
      EXPECT_GT(text.error.line, 0u) << "text errors carry a position";
    }
    if (!value.ok) {
      EXPECT_EQ(value.error.line, 0u);
    }
  }
}

template <class T>
std::string compact(const T& value) {
  auto text = json::to_text(value, json::Layout::Compact);
  return text ? *text : "write failed: " + text.error().message;
}

template <class T>
std::string pretty(const T& value) {
  auto text = json::to_text(value, json::Layout::Pretty);
  return text ? *text : "write failed: " + text.error().message;
}

// The text made from the value writer's output, as a reply assembled as a value shows it.
template <class T>
std::string value_text(const T& value) {
  auto v = json::to_value(value);
  return v ? v->dump() : "write failed: " + v.error().message;
}

}  // namespace lf::test
