/*
 * Models the wallpaper schedule as plain values with defaults and describes their JSON form. A
 * ScheduleConfig owns its rules and its solar slots, and each rule owns one trigger, which takes
 * one of four shapes told apart by a tag. Every struct lists its members in a static fields
 * template, and the visitor passed in decides what happens to them, so one list serves reading and
 * writing. A new member needs a line there as well as its declaration: the defaulted operator==
 * picks it up by itself, the visitor does not.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_error.h"
#include "json/text_writer.h"
#include "json/traits.h"
#include "model/layout.h"

namespace lf {

// Months and days count from 1, so the zero defaults are no real date; a default-built value is a
// blank to be filled in.
struct ExactDate {
  static constexpr std::string_view json_name = "variant RuleTrigger::ExactDate";
  // Tag value that selects this alternative: an object whose triggerType is "exactDate" is an
  // ExactDate. Changing the text would cut the link to schedules already saved with it.
  static constexpr std::string_view json_tag = "exactDate";

  std::int32_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;

  template <class V>
  static void fields(V& v) {
    v.required("year", &ExactDate::year);
    v.required("month", &ExactDate::month);
    v.required("day", &ExactDate::day);
  }
  bool operator==(const ExactDate&) const = default;
};

struct AnnualDate {
  static constexpr std::string_view json_name = "variant RuleTrigger::AnnualDate";
  static constexpr std::string_view json_tag = "annualDate";

  std::uint8_t month = 0;
  std::uint8_t day = 0;

  template <class V>
  static void fields(V& v) {
    v.required("month", &AnnualDate::month);
    v.required("day", &AnnualDate::day);
  }
  bool operator==(const AnnualDate&) const = default;
};

struct MonthlyDay {
  static constexpr std::string_view json_name = "variant RuleTrigger::MonthlyDay";
  static constexpr std::string_view json_tag = "monthlyDay";

  std::uint8_t day = 0;

  template <class V>
  static void fields(V& v) {
    v.required("day", &MonthlyDay::day);
  }
  bool operator==(const MonthlyDay&) const = default;
};

struct Weekdays {
  static constexpr std::string_view json_name = "variant RuleTrigger::Weekdays";
  static constexpr std::string_view json_tag = "weekdays";

  // 1 = Monday .. 7 = Sunday; empty means every day.
  std::vector<std::uint8_t> days;

  template <class V>
  static void fields(V& v) {
    // Declared through field, while the members of the other triggers use required; an empty list
    // already has a meaning here.
    v.field("days", &Weekdays::days);
  }
  // Compares the lists element by element, so {1, 2} and {2, 1} differ, and an empty list differs
  // from {1, 2, 3, 4, 5, 6, 7} although both mean every day.
  bool operator==(const Weekdays&) const = default;
};

// The day a rule applies, tagged by "triggerType".
using RuleTrigger = std::variant<ExactDate, AnnualDate, MonthlyDay, Weekdays>;

json::Result<RuleTrigger> rule_trigger_from_json_text(std::string_view text);
json::Result<RuleTrigger> rule_trigger_from_value(const nlohmann::json& value);

struct ScheduleRule {
  static constexpr std::string_view json_name = "ScheduleRule";

  std::string id;
  std::string name;
  bool enabled = true;
  // Set explicitly because a default-built variant holds its first alternative, here an ExactDate
  // of all zeros. Weekdays{} has no days and so means every day.
  RuleTrigger trigger = Weekdays{};
  bool allDay = true;
  // The times keep their values whatever allDay says, so switching allDay on and off again loses
  // nothing.
  std::string startHhmm = "00:00";
  std::string endHhmm = "23:59";
  std::string wallpaperId;
  std::string monitorId = "*";
  std::optional<FitMode> fit;

  template <class V>
  static void fields(V& v) {
    v.field("id", &ScheduleRule::id);
    v.field("name", &ScheduleRule::name);
    v.field("enabled", &ScheduleRule::enabled);
    // The only member of a rule declared through required, even though it has a default in memory.
    v.required("trigger", &ScheduleRule::trigger);
    v.field("allDay", &ScheduleRule::allDay);
    v.field("startHhmm", &ScheduleRule::startHhmm);
    v.field("endHhmm", &ScheduleRule::endHhmm);
    v.field("wallpaperId", &ScheduleRule::wallpaperId);
    v.field("monitorId", &ScheduleRule::monitorId);
    v.field("fit", &ScheduleRule::fit);
  }
  bool operator==(const ScheduleRule&) const = default;
};

struct SolarSlots {
  static constexpr std::string_view json_name = "SolarSlots";

  bool enabled = false;
  // These coordinates and the city below describe one place, and nothing in the struct ties them
  // together, so change all three at once.
  double latitude = 39.9042;
  double longitude = 116.4074;
  std::string city = "北京";
  // Each slot is optional on its own. None is a different state from an empty string, and the two
  // compare unequal.
  std::optional<std::string> dawnWallpaperId;
  std::optional<std::string> dayWallpaperId;
  std::optional<std::string> duskWallpaperId;
  std::optional<std::string> nightWallpaperId;

  template <class V>
  static void fields(V& v) {
    v.field("enabled", &SolarSlots::enabled);
    v.field("latitude", &SolarSlots::latitude);
    v.field("longitude", &SolarSlots::longitude);
    v.field("city", &SolarSlots::city);
    v.field("dawnWallpaperId", &SolarSlots::dawnWallpaperId);
    v.field("dayWallpaperId", &SolarSlots::dayWallpaperId);
    v.field("duskWallpaperId", &SolarSlots::duskWallpaperId);
    v.field("nightWallpaperId", &SolarSlots::nightWallpaperId);
  }

  static json::Result<SolarSlots> from_json_text(std::string_view text);
  static json::Result<SolarSlots> from_value(const nlohmann::json& value);
  // Coordinates are compared as exact doubles, so a NaN in either makes the object unequal even to
  // itself.
  bool operator==(const SolarSlots&) const = default;
};

struct ScheduleConfig {
  static constexpr std::string_view json_name = "ScheduleConfig";

  // Rules, solar slots and playlist have separate switches; the solar one is SolarSlots::enabled.
  // By default the rules are on and the other two are off.
  bool rulesEnabled = true;
  std::vector<ScheduleRule> rules;
  SolarSlots solar;
  bool playlistEnabled = false;
  // Independent of playlistEnabled: an id can be held while the playlist is off, and the switch
  // can be on with no id.
  std::optional<std::string> activePlaylistId;
  bool rotateOnStartup = false;
  bool rotateOnUnlock = false;

  template <class V>
  static void fields(V& v) {
    v.field("rulesEnabled", &ScheduleConfig::rulesEnabled);
    v.field("rules", &ScheduleConfig::rules);
    v.field("solar", &ScheduleConfig::solar);
    v.field("playlistEnabled", &ScheduleConfig::playlistEnabled);
    v.field("activePlaylistId", &ScheduleConfig::activePlaylistId);
    v.field("rotateOnStartup", &ScheduleConfig::rotateOnStartup);
    v.field("rotateOnUnlock", &ScheduleConfig::rotateOnUnlock);
  }

  static json::Result<ScheduleConfig> from_json_text(std::string_view text);
  static json::Result<ScheduleConfig> from_value(const nlohmann::json& value);
  bool operator==(const ScheduleConfig&) const = default;
};

json::Result<std::vector<ScheduleRule>> rules_from_json_text(std::string_view text);
json::Result<std::vector<ScheduleRule>> rules_from_value(const nlohmann::json& value);

void json_schedule_entry(json::TextWriter& w, const ScheduleConfig& schedule);
void pretty_schedule_entry(json::TextWriter& w, const ScheduleConfig& schedule);

}  // namespace lf

namespace lf::json {

// A specialization has to be visible before anything instantiates the codec for RuleTrigger, so it
// sits in the same header as the variant. The values stored under this key are the json_tag
// constants of the four alternatives.
template <>
struct TaggedTraits<RuleTrigger> {
  static constexpr std::string_view name = "RuleTrigger";
  static constexpr std::string_view tag_key = "triggerType";
};

}  // namespace lf::json
