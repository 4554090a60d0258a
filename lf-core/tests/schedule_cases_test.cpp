/*
 * Runs the schedule engine over a shared JSON fixture and compares its answer with the one stored
 * for each case. A case supplies a local date and time, a config and sometimes its own monitors;
 * these become a LocalClock and a Config, evaluate_schedule makes the decision, and the resulting
 * assignments are resolved to one wallpaper per monitor. The library and the default monitor list
 * are shared by the whole fixture.
 */
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine_pass.h"
#include "engine/scheduler.h"
#include "json/codec.h"
#include "model/config.h"

namespace lf {
namespace {

// The cases the front end's preview evaluator runs too. Where the two differ on purpose, a case
// holds the engine's answer under "native".
const char* const kFixturePath =
    LF_TEST_DATA_DIR "/../../../frontend/src/schedule/scheduleCases.fixture.json";

// Exceptions are switched off in the parser, so a file that is missing or malformed comes back as
// a discarded value, which the test checks before it reads any member.
nlohmann::json read_fixture() {
  std::ifstream in(kFixturePath, std::ios::binary);
  return nlohmann::json::parse(in, nullptr, false);
}

LocalClock clock_of(const nlohmann::json& at) {
  using namespace std::chrono;
  const year_month_day date{year{at.at("year").get<int>()}, month{at.at("month").get<unsigned>()},
                            day{at.at("day").get<unsigned>()}};
  const sys_days midnight{date};
  const int offset = at.at("offsetMinutes").get<int>();
  const int minute_of_day = at.at("hour").get<int>() * 60 + at.at("minute").get<int>();
  // Treats the local wall time as if it were UTC, which makes this the local count of seconds.
  // Taking off the offset then gives the real instant: 12:00 at offset 480 is 04:00 UTC.
  const std::int64_t local_seconds = duration_cast<seconds>(midnight.time_since_epoch()).count() +
                                     std::int64_t{minute_of_day} * 60;

  LocalClock clock;
  clock.unix_seconds = local_seconds - std::int64_t{offset} * 60;
  clock.local_seconds = local_seconds;
  clock.year = static_cast<int>(date.year());
  clock.month = static_cast<std::uint8_t>(static_cast<unsigned>(date.month()));
  clock.day = static_cast<std::uint8_t>(static_cast<unsigned>(date.day()));
  // ISO numbering runs from Monday as 1 to Sunday as 7, the numbering that weekday triggers use.
  clock.weekday = static_cast<std::uint8_t>(weekday{midnight}.iso_encoding());
  clock.utc_offset_minutes = offset;
  clock.minute_of_day = static_cast<std::uint16_t>(minute_of_day);
  return clock;
}

Config config_of(const nlohmann::json& fixture, const nlohmann::json& entry) {
  auto config = json::from_value<Config>(entry.at("config"));
  EXPECT_TRUE(config) << config.error().to_string();
  // The expectation above only records a failure, so an unreadable config has to leave here before
  // it is dereferenced.
  if (!config) return {};
  // The engine passes over wallpapers that the config does not list, so the shared library must be
  // added before evaluation.
  for (const nlohmann::json& listed : fixture.at("library")) {
    const std::string id = listed.get<std::string>();
    WallpaperItem item;
    item.id = id;
    item.title = id;
    config->wallpapers.push_back(item);
  }
  return *config;
}

// The shared answer with the engine's own fields laid over it.
nlohmann::json native_answer(const nlohmann::json& expected) {
  // Both side answers are removed so that they don't show up in the compared text. The update
  // replaces whole top-level members: a native "wallpapers" object takes the place of the shared
  // one and is not merged into it.
  nlohmann::json answer = expected;
  answer.erase("native");
  answer.erase("client");
  if (expected.contains("native")) answer.update(expected.at("native"));
  return answer;
}

nlohmann::json wallpapers_on(const std::vector<Assignment>& assignments, LayoutMode layout,
                             const nlohmann::json& monitors) {
  nlohmann::json wallpapers = nlohmann::json::object();
  for (const nlohmann::json& listed : monitors) {
    const std::string monitor = listed.get<std::string>();
    const Assignment* shown = resolve_assignment(assignments, layout, monitor);
    // A monitor without an assignment is kept with a null, so that it still takes part in the
    // comparison.
    wallpapers[monitor] = shown ? nlohmann::json(shown->wallpaperId) : nlohmann::json(nullptr);
  }
  return wallpapers;
}

TEST(ScheduleCases, TheEngineGivesEachCaseItsAnswer) {
  const nlohmann::json fixture = read_fixture();
  ASSERT_FALSE(fixture.is_discarded()) << "cannot read " << kFixturePath;
  const nlohmann::json& cases = fixture.at("cases");
  // Keeps a fixture that has been cut short or emptied from passing with little or nothing tested.
  ASSERT_GE(cases.size(), 50u);

  for (const nlohmann::json& entry : cases) {
    const std::string name = entry.at("name");
    SCOPED_TRACE(name);
    const nlohmann::json& at = entry.at("at");
    const LocalClock clock = clock_of(at);
    // The weekday is worked out from the date, so this catches a case whose stated weekday doesn't
    // match its own date.
    ASSERT_EQ(clock.weekday, at.at("weekday").get<int>());

    const Config config = config_of(fixture, entry);
    const std::uint64_t step = entry.value("rotationStep", std::uint64_t{0});
    const ScheduleDecision decision =
        evaluate_schedule(config, config.layout, config.assignments, clock, step);

    const nlohmann::json expected = native_answer(entry.at("expected"));
    const nlohmann::json got = {
        {"wallpapers",
         wallpapers_on(decision.assignments, config.layout,
                       entry.contains("monitors") ? entry.at("monitors") : fixture.at("monitors"))},
        {"label", decision.reason ? nlohmann::json(*decision.reason) : nlohmann::json(nullptr)},
    };
    // Objects of this JSON type keep their keys sorted, so the two texts differ only when the
    // content does.
    EXPECT_EQ(got.dump(), expected.dump());
  }
}

}  // namespace
}  // namespace lf
