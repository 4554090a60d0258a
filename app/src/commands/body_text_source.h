#pragma once

// A text reader of a call's body that reads it as the parsed tree of the same text would be
// read, so that a record it reads equals the one read from the tree.

#include <string_view>
#include <utility>

#include "json/json_error.h"
#include "json/text_source.h"

namespace lf {

// Numbers read as nlohmann's parse holds them (integers as integers, others as doubles, then
// converted as the tree reader converts them); skipped values must be JSON to nlohmann too
// (finite numbers). Error texts are not those of either reader: a failed read is redone by the
// tree path.
class BodyTextSource : public json::TextSource {
 public:
  using TextSource::TextSource;
  explicit BodyTextSource(TextSource base) : TextSource(std::move(base)) {}

  template <class T>
  json::Result<T> read_float(std::string_view expected);
  json::Status skip_value();
  BodyTextSource replay(const Capture& capture) const {
    return BodyTextSource(TextSource::replay(capture));
  }

 private:
  json::Result<std::string_view> number_text(std::string_view expected);
};

extern template json::Result<float> BodyTextSource::read_float<float>(std::string_view);
extern template json::Result<double> BodyTextSource::read_float<double>(std::string_view);

}  // namespace lf
