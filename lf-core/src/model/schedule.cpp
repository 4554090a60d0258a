/*
 * Turns schedule data from JSON into typed values and writes a schedule back out as one named
 * member of a larger object. Each reader comes as a pair, one for raw text and one for an already
 * parsed value, and both hand the work to the codec templates. codec.h is included here and not in
 * the header, so callers need only the declarations.
 */
#include "model/schedule.h"

#include "json/codec.h"

namespace lf {

json::Result<RuleTrigger> rule_trigger_from_json_text(std::string_view text) {
  return json::from_text<RuleTrigger>(text);
}

json::Result<RuleTrigger> rule_trigger_from_value(const nlohmann::json& value) {
  return json::from_value<RuleTrigger>(value);
}

json::Result<SolarSlots> SolarSlots::from_json_text(std::string_view text) {
  return json::from_text<SolarSlots>(text);
}

json::Result<SolarSlots> SolarSlots::from_value(const nlohmann::json& value) {
  return json::from_value<SolarSlots>(value);
}

json::Result<ScheduleConfig> ScheduleConfig::from_json_text(std::string_view text) {
  return json::from_text<ScheduleConfig>(text);
}

json::Result<ScheduleConfig> ScheduleConfig::from_value(const nlohmann::json& value) {
  return json::from_value<ScheduleConfig>(value);
}

json::Result<std::vector<ScheduleRule>> rules_from_json_text(std::string_view text) {
  return json::from_text<std::vector<ScheduleRule>>(text);
}

json::Result<std::vector<ScheduleRule>> rules_from_value(const nlohmann::json& value) {
  return json::from_value<std::vector<ScheduleRule>>(value);
}

void json_schedule_entry(json::TextWriter& w, const ScheduleConfig& schedule) {
  json::write_entry(w, "schedule", schedule);
}

// Makes the same call as json_schedule_entry, so the layout depends on the writer passed in.
void pretty_schedule_entry(json::TextWriter& w, const ScheduleConfig& schedule) {
  json::write_entry(w, "schedule", schedule);
}

}  // namespace lf
