/*
 * Reads the feedback form from JSON, adding the one member that the codec's field list does not
 * hold. The codec handles the six listed fields, and the free-form summary is then copied in
 * beside them, for both the array and the object form.
 */
#include "model/command_replies.h"

#include "json/codec.h"

namespace lf {

namespace {

constexpr std::string_view kDiagnosticsKey = "diagnosticsSummary";
constexpr std::size_t kFeedbackFields = 7;

std::optional<nlohmann::json> summary_of(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::size_t> FeedbackSubmitInput::match_field(std::string_view key) {
  // The summary follows the six listed fields, so its number is 7 - 1 = 6.
  if (key == kDiagnosticsKey) return kFeedbackFields - 1;
  return json::match_field<FeedbackSubmitInput>(key);
}

json::Result<FeedbackSubmitInput> FeedbackSubmitInput::from_value(const nlohmann::json& value) {
  if (value.is_array()) {
    if (value.size() < kFeedbackFields) {
      return unexpected(json::JsonError{json::invalid_length_message(
          value.size(), json::length_expectation(json_name, kFeedbackFields))});
    }
    if (value.size() > kFeedbackFields) {
      return unexpected(
          json::JsonError{json::invalid_length_message(value.size(), "fewer elements in array")});
    }
    // The codec knows six fields, so it gets a copy without the last element.
    const nlohmann::json listed(value.begin(), value.end() - 1);
    auto input = json::from_value<FeedbackSubmitInput>(listed);
    if (input) input->diagnosticsSummary = summary_of(value.back());
    return input;
  }
  auto input = json::from_value<FeedbackSubmitInput>(value);
  // An absent summary key leaves the member empty, just as null does.
  if (input && value.is_object()) {
    if (auto summary = value.find(kDiagnosticsKey); summary != value.end()) {
      input->diagnosticsSummary = summary_of(*summary);
    }
  }
  return input;
}

}  // namespace lf
