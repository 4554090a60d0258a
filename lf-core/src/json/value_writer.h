#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lf::json {

// Builds a generic JSON value with the same calls as TextWriter. Objects of the value keep their
// members sorted by key, and 32-bit floats are widened exactly to 64 bits.
class ValueWriter {
 public:
  void begin_object() { open(nlohmann::json::object()); }
  void end_object() { close(); }
  void begin_array() { open(nlohmann::json::array()); }
  void end_array() { close(); }
  void key(std::string_view key) { key_.assign(key); }

  void write_null() { put(nullptr); }
  void write_bool(bool value) { put(value); }
  void write_unsigned(std::uint64_t value) { put(value); }
  void write_signed(std::int64_t value) { put(value); }
  void write_float(float value) { write_double(static_cast<double>(value)); }
  void write_double(double value) {
    if (std::isfinite(value)) {
      put(value);
    } else {
      put(nullptr);
    }
  }
  void write_string(std::string_view text);

  void fail(std::string_view message) {
    if (!error_) error_ = std::string(message);
  }
  const std::optional<std::string>& error() const { return error_; }

  nlohmann::json take() { return std::move(root_); }

 private:
  nlohmann::json* put(nlohmann::json value);
  void open(nlohmann::json container) { stack_.push_back(put(std::move(container))); }
  void close() { stack_.pop_back(); }

  nlohmann::json root_;
  std::vector<nlohmann::json*> stack_;
  std::string key_;
  std::optional<std::string> error_;
};

}  // namespace lf::json
