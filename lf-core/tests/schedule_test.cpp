/*
 * Pins how schedules, rules, triggers and solar slots are read from JSON and written back. As a
 * rule the same input is given to a text reader and a value reader, whose results must match, and
 * the writer's compact output is compared with fixed text. The readers check shape and type but
 * not meaning: a time such as 25:99 or a playlist id that names nothing gets through, and it is
 * left to the engine to deal with it.
 */
#include "model/schedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json_test_support.h"

namespace lf {
namespace {

using test::expect_both;
using test::readers_of;

// The active playlist and the four phase wallpapers are optional and unset, so they are not
// written at all. The city stays as plain UTF-8 and is not escaped.
constexpr std::string_view kDefaultSchedule =
    R"({"rulesEnabled":true,"rules":[],"solar":{"enabled":false,"latitude":39.9042,)"
    R"("longitude":116.4074,"city":"北京"},"playlistEnabled":false,"rotateOnStartup":false,)"
    R"("rotateOnUnlock":false})";

TEST(Schedule, EmptyScheduleIsTheDefault) {
  for (std::string_view input : {"{}", "[]"}) {
    EXPECT_EQ(test::read_text<ScheduleConfig>(input).text, kDefaultSchedule);
    EXPECT_EQ(test::read_value<ScheduleConfig>(input).text, kDefaultSchedule);
  }
  EXPECT_EQ(test::compact(ScheduleConfig{}), kDefaultSchedule);
}

TEST(Schedule, EdgeCases) {
  const auto schedule = readers_of<ScheduleConfig>;
  const auto rule = readers_of<ScheduleRule>;
  const auto solar = readers_of<SolarSlots>;
  // The trigger is the fourth member of a rule and the only one here reported as missing. That is
  // why an array of three elements fails on its length, one of four is filled up with defaults,
  // and one of eleven is too long for the 10 members. A null fit is the same as no fit, but null
  // for rules or city is a type error. Rows that start with "ok" pin the output from its first
  // member.
  expect_both({
      {"rule with only a weekdays trigger", rule,
       R"({"trigger":{"triggerType":"weekdays","days":[]}})",
       R"(ok {"id":"","name":"","enabled":true,"trigger":{"triggerType":"weekdays","days":[]},)"
       R"("allDay":true,"startHhmm":"00:00","endHhmm":"23:59","wallpaperId":"","monitorId":"*"})"},
      {"rule without trigger", rule, R"({"id":"r","allDay":false})",
       "error missing field `trigger`"},
      {"rule with null trigger", rule, R"({"trigger":null})",
       "error invalid type: null, expected internally tagged enum RuleTrigger"},
      {"rule of three elements", rule, R"(["a","b",true])",
       "error invalid length 3, expected struct ScheduleRule with 10 elements"},
      {"rule of four elements", rule, R"(["a","b",true,{"triggerType":"monthlyDay","day":1}])",
       R"(ok {"id":"a","name":"b","enabled":true,"trigger":{"triggerType":"monthlyDay","day":1},)"
       R"("allDay":true,)"},
      {"rule of eleven elements", rule,
       R"(["a","b",true,["weekdays"],true,"","","","*","cover",1])", "error"},
      {"fit null", rule, R"({"trigger":["weekdays"],"fit":null})", R"("monitorId":"*"})"},
      {"fit center", rule, R"({"trigger":["weekdays"],"fit":"center"})",
       R"("monitorId":"*","fit":"center"})"},
      {"fit in object form", rule, R"({"trigger":["weekdays"],"fit":{"contain":null}})",
       R"("fit":"contain"})"},
      {"unknown fit", rule, R"({"trigger":["weekdays"],"fit":"fill"})",
       "error unknown variant `fill`"},
      {"times are not checked", rule, R"({"trigger":["weekdays"],"startHhmm":"25:99"})",
       R"("startHhmm":"25:99",)"},
      {"unknown tag inside a rule", rule, R"({"trigger":{"triggerType":"daily"}})",
       "error unknown variant `daily`"},
      {"day of 300 inside a schedule", schedule,
       R"({"rules":[{"trigger":{"triggerType":"monthlyDay","day":300}}]})",
       "error invalid value: integer `300`"},
      {"integer latitude", solar, R"({"latitude":40})", R"("latitude":40.0,)"},
      {"phase ids", solar, R"({"nightWallpaperId":"n","dawnWallpaperId":null})",
       R"("city":"北京","nightWallpaperId":"n"})"},
      {"solar as array", solar, R"([true,1.5])",
       R"(ok {"enabled":true,"latitude":1.5,"longitude":116.4074,"city":"北京"})"},
      {"active playlist naming nothing", schedule, R"({"activePlaylistId":"missing"})",
       R"("playlistEnabled":false,"activePlaylistId":"missing","rotateOnStartup":false,)"},
      {"schedule as array", schedule, "[false]", R"(ok {"rulesEnabled":false,"rules":[],)"},
      {"schedule of another type", schedule, "1", "expected struct ScheduleConfig"},
      {"solar of another type", schedule, R"({"solar":"x"})", "expected struct SolarSlots"},
      {"rule of another type", schedule, R"({"rules":[1]})", "expected struct ScheduleRule"},
      {"null rules", schedule, R"({"rules":null})", "error invalid type: null"},
      {"null city", solar, R"({"city":null})", "error invalid type: null"},
  });
}

// The triggerType tag may stand anywhere in an object, as in the first case, and comes first in
// array form. The writer puts it first and the remaining members in a fixed order, whatever the
// order of the input.
TEST(Schedule, RuleTriggerReadersAndTagFirst) {
  struct Case {
    std::string_view input;
    RuleTrigger expected;
    std::string_view written;
  };
  // Month 13 and a repeated weekday are kept as given, since reading does not consult a calendar.
  // Such a date simply matches no day later on.
  const std::vector<Case> cases = {
      {R"({"day":15,"triggerType":"monthlyDay"})", MonthlyDay{15},
       R"({"triggerType":"monthlyDay","day":15})"},
      {R"(["annualDate",2,29])", AnnualDate{2, 29},
       R"({"triggerType":"annualDate","month":2,"day":29})"},
      {R"({"triggerType":"exactDate","day":1,"month":13,"year":2025})", ExactDate{2025, 13, 1},
       R"({"triggerType":"exactDate","year":2025,"month":13,"day":1})"},
      {R"({"triggerType":"weekdays","days":[5,1,5]})", Weekdays{{5, 1, 5}},
       R"({"triggerType":"weekdays","days":[5,1,5]})"},
  };
  for (const auto& c : cases) {
    auto text = rule_trigger_from_json_text(c.input);
    auto value = rule_trigger_from_value(nlohmann::json::parse(c.input));
    ASSERT_TRUE(text && value) << c.input;
    EXPECT_EQ(*text, c.expected);
    EXPECT_EQ(*value, c.expected);
    // Writing one of the two results is enough, because both have just been found equal to the
    // same expected trigger.
    EXPECT_EQ(test::compact(*text), c.written);
  }
  // An empty list stays on one line even in the indented layout.
  EXPECT_EQ(test::pretty(RuleTrigger{Weekdays{}}),
            "{\n  \"triggerType\": \"weekdays\",\n  \"days\": []\n}");
}

TEST(Schedule, NamedReaders) {
  const std::string_view text = R"({"rulesEnabled":false,"rules":[{"trigger":["weekdays",[1]]}]})";
  auto from_text = ScheduleConfig::from_json_text(text);
  auto from_value = ScheduleConfig::from_value(nlohmann::json::parse(text));
  ASSERT_TRUE(from_text && from_value);
  EXPECT_EQ(*from_text, *from_value);
  // In array form the second element is the list of days itself, hence the nested brackets in the
  // input.
  EXPECT_EQ(from_text->rules.at(0).trigger, RuleTrigger{Weekdays{{1}}});
  auto rules = rules_from_json_text(R"([{"trigger":["monthlyDay",9]}])");
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->at(0).trigger, RuleTrigger{MonthlyDay{9}});
  EXPECT_TRUE(rules_from_value(nlohmann::json::parse("[]")));
  // An empty list of rules is valid, but an empty rule is not, because its trigger is missing. One
  // bad rule fails the whole list.
  EXPECT_FALSE(rules_from_value(nlohmann::json::parse("[{}]")));
  auto slots = SolarSlots::from_json_text(R"({"latitude":-33.8688})");
  ASSERT_TRUE(slots);
  // The comparison is exact, so the latitude has to be kept in double precision; a float would not
  // equal this literal.
  EXPECT_EQ(slots->latitude, -33.8688);
  EXPECT_TRUE(SolarSlots::from_value(nlohmann::json::object()));

  for (auto layout : {json::Layout::Compact, json::Layout::Pretty}) {
    std::string out;
    json::TextWriter w(out, layout);
    // The schedule is written as a member, so an object must be open around it. This also sets the
    // depth: in the indented layout rulesEnabled sits four spaces in, two for the outer object and
    // two for the schedule.
    w.begin_object();
    if (layout == json::Layout::Compact) {
      json_schedule_entry(w, ScheduleConfig{});
    } else {
      pretty_schedule_entry(w, ScheduleConfig{});
    }
    w.end_object();
    EXPECT_THAT(out,
                ::testing::StartsWith(layout == json::Layout::Compact
                                          ? R"({"schedule":{"rulesEnabled":true,)"
                                          : "{\n  \"schedule\": {\n    \"rulesEnabled\": true,\n"));
  }
}

}  // namespace
}  // namespace lf
