/*
 * Exercises the path from a clock reading to the wallpapers shown: rules come first, then day
 * phases, then the playlist, and the working assignments stand when none of them hits. Free tests
 * pin the pieces: time text, rule windows, trigger days and the merging of a hit into a list of
 * assignments. Tests on the Scheduler fixture run evaluate_schedule over a config that they change
 * step by step, so later checks in a test build on the state left by earlier ones. Clocks are made
 * by hand, which keeps the results independent of the machine's time.
 */
#include "engine/scheduler.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lf {
namespace {

// Divides evenly by both 900 and 10, so it is the first second of a playlist interval for either
// length, and adding 10 seconds moves a 10-second playlist on by exactly one.
constexpr std::int64_t kPlaylistInstant = 1'800'000'000;

// The fields are taken as given and not checked against each other: by default the instant is 0
// whatever the date. A test has to pass a matching weekday itself, and a real instant when it
// exercises the playlist, which goes by unix_seconds.
LocalClock clock_on(std::int32_t year, std::uint8_t month, std::uint8_t day, std::uint8_t weekday,
                    std::uint16_t minute = 720, std::int64_t unix_seconds = 0,
                    std::int32_t offset = 480) {
  LocalClock clock;
  clock.unix_seconds = unix_seconds;
  // The offset is in minutes; the default 480 adds 28,800 seconds.
  clock.local_seconds = unix_seconds + offset * 60;
  clock.year = year;
  clock.month = month;
  clock.day = day;
  clock.weekday = weekday;
  clock.utc_offset_minutes = offset;
  clock.minute_of_day = minute;
  return clock;
}

// Sunday 21 June 2026.
LocalClock midsummer(std::uint16_t minute = 720) {
  return clock_on(2026, 6, 21, 7, minute);
}

ScheduleRule rule(std::string name, RuleTrigger trigger, std::string wallpaper) {
  ScheduleRule r;
  // Has to come before the move below, which may leave the name empty. The id differs from the
  // name so that a decision reporting the id as its reason would be noticed.
  r.id = "rule-" + name;
  r.name = std::move(name);
  r.trigger = std::move(trigger);
  r.wallpaperId = std::move(wallpaper);
  return r;
}

// Makes a rule limited to a time window. All-day must be switched off, since a rule with it set
// ignores both times.
ScheduleRule windowed(std::string start, std::string end) {
  ScheduleRule r = rule("window", Weekdays{}, "a");
  r.allDay = false;
  r.startHhmm = std::move(start);
  r.endHhmm = std::move(end);
  return r;
}

// Uses a 900-second interval and leaves shuffling at its default. The display name differs from
// the id because the reason of a playlist hit contains the name.
Playlist playlist(std::string id, std::vector<std::string> wallpapers) {
  Playlist p;
  p.id = id;
  p.name = "list " + id;
  p.wallpaperIds = std::move(wallpapers);
  p.intervalSecs = 900;
  return p;
}

// Holds the three inputs of an evaluation besides the clock and the step: the config, the layout
// and the working assignments. GoogleTest builds a new fixture for each test, so changes don't
// leak from one test to the next.
class Scheduler : public ::testing::Test {
 protected:
  Scheduler() {
    // A hit on a wallpaper missing from the config is skipped, so the ids used by the tests are
    // registered here. Ids such as "gone" and "deleted" are left out on purpose.
    for (const char* id : {"a", "b", "c", "d", "e", "dawn", "day", "dusk", "night"}) {
      WallpaperItem item;
      item.id = id;
      item.title = id;
      config.wallpapers.push_back(item);
    }
    // Differs from the working list in both wallpaper and fit, so an answer based on the saved
    // assignments instead of the list passed in would fail the comparison.
    config.assignments = {{"*", "configured", FitMode::Contain}};
  }

  ScheduleDecision evaluate(const LocalClock& clock, std::uint64_t rotation_step = 0) const {
    return evaluate_schedule(config, layout, working, clock, rotation_step);
  }

  void enable_playlist(Playlist list) {
    config.schedule.playlistEnabled = true;
    // The id is read before the list is moved away below. Playlists are appended, so a test that
    // calls this repeatedly with the same id has to clear the old ones first.
    config.schedule.activePlaylistId = list.id;
    config.playlists.push_back(std::move(list));
  }

  // Gives each phase its own wallpaper, so the answer shows which phase was chosen.
  void enable_day_phases() {
    SolarSlots& solar = config.schedule.solar;
    solar.enabled = true;
    solar.dawnWallpaperId = "dawn";
    solar.dayWallpaperId = "day";
    solar.duskWallpaperId = "dusk";
    solar.nightWallpaperId = "night";
  }

  // Builds the decision expected from a hit that covers all monitors: a single "*" entry and a
  // reason. Stretch is the default because a hit without a fit of its own takes that of the first
  // working assignment.
  ScheduleDecision only(std::string wallpaper, std::string reason,
                        FitMode fit = FitMode::Stretch) const {
    return {{{"*", std::move(wallpaper), fit}}, std::move(reason)};
  }

  Config config;
  LayoutMode layout = LayoutMode::Clone;
  std::vector<Assignment> working = {{"*", "working", FitMode::Stretch}};
};

struct HhmmCase {
  std::string text;
  std::optional<std::uint16_t> expected;
};

TEST(ParseHhmm, ReadsHoursAndMinutesStrictly) {
  // White space is dropped around the whole text but not beside the colon. Each part needs at
  // least one digit and may have one plus sign, and whatever follows a second colon is ignored.
  // The result is hours * 60 + minutes, so "7:5" is 425. 24:00 is the one time accepted past
  // 23:59, and "65536:00" must not wrap round to hour 0.
  const std::vector<HhmmCase> cases = {
      {"00:00", 0},
      {"23:59", 1439},
      {"24:00", 1440},
      {"07:30", 450},
      {"7:5", 425},
      {"007:030", 450},
      {"+7:+30", 450},
      {" \t07:30\n", 450},
      {"\u300007:30\u3000", 450},  // ideographic spaces are white space too
      {"07:30:99", 450},
      {"07:30:", 450},
      {"23:60", std::nullopt},
      {"24:01", std::nullopt},
      {"25:00", std::nullopt},
      {"7", std::nullopt},
      {"", std::nullopt},
      {":30", std::nullopt},
      {"07:", std::nullopt},
      {"07 :30", std::nullopt},
      {"07: 30", std::nullopt},
      {"-1:00", std::nullopt},
      {"++7:30", std::nullopt},
      {"+:30", std::nullopt},
      {"65536:00", std::nullopt},
      {"7.5:00", std::nullopt},
      {"０7:30", std::nullopt},  // a full-width digit is not a digit here
  };
  for (const HhmmCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hhmm(c.text), c.expected);
  }
}

struct WindowCase {
  std::string start;
  std::string end;
  std::uint16_t minute;
  bool open;
};

TEST(RuleWindow, IncludesBothEndsAndRunsOverMidnight) {
  // A window whose start lies after its end is open from the start on or up to the end: 22:00 to
  // 06:00 is 1320 to 360, so 1410 and 359 are inside and 720 is not. Equal times cover the whole
  // day. A start of 24:00 is 1440, later than an end of 1439, so it too counts as running over
  // midnight and is open at minute 0.
  const std::vector<WindowCase> cases = {
      {"09:00", "17:00", 540, true},  {"09:00", "17:00", 1020, true},
      {"09:00", "17:00", 539, false}, {"09:00", "17:00", 1021, false},
      {"22:00", "06:00", 1410, true}, {"22:00", "06:00", 359, true},
      {"22:00", "06:00", 1320, true}, {"22:00", "06:00", 360, true},
      {"22:00", "06:00", 361, false}, {"22:00", "06:00", 1319, false},
      {"22:00", "06:00", 720, false}, {"08:00", "08:00", 0, true},
      {"08:00", "08:00", 1439, true}, {"09:00", "late", 1439, true},  // end reads as 23:59
      {"09:00", "late", 539, false},  {"soon", "10:00", 0, true},     // start reads as 00:00
      {"soon", "10:00", 601, false},  {"soon", "late", 777, true},
      {"24:00", "23:59", 0, true},    {"24:00", "23:59", 1439, true},
      {"00:00", "24:00", 1439, true}, {"23:00", "23:59", 1439, true},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.start + "-" + c.end + " at " + std::to_string(c.minute));
    EXPECT_EQ(rule_window_contains(windowed(c.start, c.end), c.minute), c.open);
  }
  // Minute 0 lies well outside 10:00 to 11:00, so only the all-day flag can make this true.
  ScheduleRule all_day = windowed("10:00", "11:00");
  all_day.allDay = true;
  EXPECT_TRUE(rule_window_contains(all_day, 0));
}

struct TriggerCase {
  std::string label;
  RuleTrigger trigger;
  LocalClock clock;
  bool applies;
};

TEST(TriggerDays, ApplyOnTheirDaysOnly) {
  const LocalClock feb28_2025 = clock_on(2025, 2, 28, 5);
  const LocalClock feb28_2028 = clock_on(2028, 2, 28, 1);
  const LocalClock feb29_2028 = clock_on(2028, 2, 29, 2);
  const LocalClock apr30_2026 = clock_on(2026, 4, 30, 4);
  const LocalClock may31_2026 = clock_on(2026, 5, 31, 7);
  // A yearly 29 February moves to the 28th in a common year and never to 1 March, while a rule for
  // the 28th itself keeps its day in a leap year. Monthly days are not moved: the 31st has no hit
  // in April. An empty weekday list matches any day, and Sunday is 7, so a 0 in the list matches
  // nothing.
  const std::vector<TriggerCase> cases = {
      {"exact date", ExactDate{2026, 6, 21}, midsummer(), true},
      {"exact date, other year", ExactDate{2027, 6, 21}, midsummer(), false},
      {"exact date, other day", ExactDate{2026, 6, 22}, midsummer(), false},
      {"annual", AnnualDate{6, 21}, midsummer(), true},
      {"annual, other month", AnnualDate{7, 21}, midsummer(), false},
      {"29 Feb on 28 Feb of a common year", AnnualDate{2, 29}, feb28_2025, true},
      {"29 Feb on 29 Feb of a leap year", AnnualDate{2, 29}, feb29_2028, true},
      {"29 Feb not on 28 Feb of a leap year", AnnualDate{2, 29}, feb28_2028, false},
      {"28 Feb on 28 Feb of a leap year", AnnualDate{2, 28}, feb28_2028, true},
      {"29 Feb not on 1 Mar", AnnualDate{2, 29}, clock_on(2025, 3, 1, 6), false},
      {"monthly 31st not in April", MonthlyDay{31}, apr30_2026, false},
      {"monthly 31st in May", MonthlyDay{31}, may31_2026, true},
      {"monthly 30th in April", MonthlyDay{30}, apr30_2026, true},
      {"month 13 never", AnnualDate{13, 21}, midsummer(), false},
      {"no weekdays means every day", Weekdays{}, apr30_2026, true},
      {"listed weekday", Weekdays{{1, 4}}, apr30_2026, true},
      {"unlisted weekday", Weekdays{{1, 3}}, apr30_2026, false},
      {"Sunday is 7", Weekdays{{7}}, midsummer(), true},
      {"Sunday is not 0", Weekdays{{0}}, midsummer(), false},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(trigger_applies_on(c.trigger, c.clock), c.applies);
  }
  // A lower rank is more specific and wins. The ranks compared here come from triggers with
  // default values, so they rest on the kind of trigger and not on its date.
  EXPECT_LT(trigger_rank(ExactDate{}), trigger_rank(AnnualDate{}));
  EXPECT_LT(trigger_rank(AnnualDate{}), trigger_rank(MonthlyDay{}));
  EXPECT_LT(trigger_rank(MonthlyDay{}), trigger_rank(Weekdays{}));
}

// Only the reason is compared, which is the rule's name, so rules within a case need names that
// differ.
struct RaceCase {
  std::string label;
  std::vector<ScheduleRule> rules;
  std::optional<std::string> winner;  // the reason, none when no rule applies
};

TEST_F(Scheduler, TheMostSpecificRuleWinsAndTheEarlierOnATie) {
  // This rule and the closed one below name the exact date under test. They would outrank the
  // weekly rule if the enabled flag or the window were ignored.
  ScheduleRule disabled = rule("disabled", ExactDate{2026, 6, 21}, "a");
  disabled.enabled = false;
  ScheduleRule closed = rule("closed", ExactDate{2026, 6, 21}, "a");
  closed.allDay = false;
  closed.startHhmm = "13:00";
  closed.endHhmm = "14:00";
  // The clock stands at minute 720, which is 12:00, so this copy is hit on the very first minute
  // of its window while the original, from 13:00, is not.
  ScheduleRule open = closed;
  open.name = "open";
  open.startHhmm = "12:00";
  // Where kinds differ, the weaker rule is listed first, so that list order alone would give the
  // wrong winner. Order decides only between rules of the same kind.
  const std::vector<RaceCase> cases = {
      {"annual beats an earlier weekdays rule",
       {rule("weekly", Weekdays{}, "a"), rule("annual", AnnualDate{6, 21}, "b")},
       "annual"},
      {"first of two weekdays rules",
       {rule("first", Weekdays{{7}}, "a"), rule("second", Weekdays{}, "b")},
       "first"},
      {"exact beats annual, monthly and weekdays",
       {rule("weekly", Weekdays{}, "a"), rule("monthly", MonthlyDay{21}, "b"),
        rule("annual", AnnualDate{6, 21}, "c"), rule("exact", ExactDate{2026, 6, 21}, "d")},
       "exact"},
      {"monthly beats weekdays",
       {rule("weekly", Weekdays{}, "a"), rule("monthly", MonthlyDay{21}, "b")},
       "monthly"},
      {"a disabled rule takes no part", {disabled, rule("weekly", Weekdays{}, "b")}, "weekly"},
      {"a rule outside its window takes no part",
       {closed, rule("weekly", Weekdays{}, "b")},
       "weekly"},
      {"a rule inside its window", {rule("weekly", Weekdays{}, "b"), open}, "open"},
      {"a deleted wallpaper is skipped",
       {rule("gone", ExactDate{2026, 6, 21}, "deleted"), rule("weekly", Weekdays{}, "b")},
       "weekly"},
      {"an empty wallpaper id is skipped",
       {rule("empty", ExactDate{2026, 6, 21}, ""), rule("weekly", Weekdays{}, "b")},
       "weekly"},
      {"a trigger of another day", {rule("other day", Weekdays{{1, 2}}, "a")}, std::nullopt},
      {"no rules", {}, std::nullopt},
  };
  // An item with the empty id must not let a rule without a wallpaper through.
  config.wallpapers.push_back(WallpaperItem{});
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.label);
    config.schedule.rules = c.rules;
    EXPECT_EQ(evaluate(midsummer()).reason, c.winner);
  }
}

TEST_F(Scheduler, ARuleHitReplacesTheWorkingAssignments) {
  // Without a fit of its own the rule takes Stretch from the working list, and the configured
  // assignment plays no part.
  config.schedule.rules = {rule("annual", AnnualDate{6, 21}, "b")};
  EXPECT_EQ(evaluate(midsummer()), only("b", "annual"));

  // A fit on the rule overrides the working one. The monitor id has no effect yet, because the
  // layout is still Clone and the hit goes to "*".
  config.schedule.rules[0].fit = FitMode::Center;
  config.schedule.rules[0].monitorId = "DISPLAY-2";
  EXPECT_EQ(evaluate(midsummer()), only("b", "annual", FitMode::Center));

  // Now the monitor id counts: DISPLAY-1 keeps its entry and DISPLAY-2 is added after it with the
  // rule's Center.
  layout = LayoutMode::PerMonitor;
  working = {{"DISPLAY-1", "a", FitMode::Cover}};
  EXPECT_EQ(
      evaluate(midsummer()),
      (ScheduleDecision{{{"DISPLAY-1", "a", FitMode::Cover}, {"DISPLAY-2", "b", FitMode::Center}},
                        "annual"}));
}

TEST_F(Scheduler, AnUnnamedRuleIsReportedAsATimedRule) {
  // A name made up of white space counts as unnamed, including the ideographic space. Any other
  // name is reported unchanged, with its outer spaces.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "定时规则"},
      {" \t ", "定时规则"},
      {"\u3000", "定时规则"},
      {" 夜读 ", " 夜读 "},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    config.schedule.rules = {rule(name, Weekdays{}, "a")};
    EXPECT_EQ(evaluate(midsummer()).reason, reason);
  }
}

TEST_F(Scheduler, RulesSwitchedOffFallThrough) {
  config.schedule.rules = {rule("weekly", Weekdays{}, "a")};
  config.schedule.rulesEnabled = false;
  // No reason means that nothing hit, and the working list comes back as it was. The rule stays in
  // the config for the next check, where the playlist wins because rules are still switched off.
  EXPECT_EQ(evaluate(midsummer()), (ScheduleDecision{working, std::nullopt}));
  enable_playlist(playlist("pl", {"c"}));
  EXPECT_EQ(evaluate(midsummer()), only("c", "播放列表 · list pl"));
}

struct PhaseCase {
  std::uint16_t minute;
  std::string wallpaper;
  std::string reason;
};

// Beijing on 21 June 2026: dawn 253, sunrise 286, sunset 1186, dusk 1219. Dawn runs to 316, the
// day to 1156, dusk to 1234.
TEST_F(Scheduler, DayPhasesPickTheirSlotsWallpaper) {
  enable_day_phases();
  // Each pair sits on the two sides of a boundary: a phase includes its first minute and excludes
  // the next phase's first. Minute 315 is still dawn and 316, half an hour after sunrise, is day;
  // 1156 is half an hour before sunset, and 1234 is 15 minutes after dusk.
  const std::vector<PhaseCase> cases = {
      {252, "night", "昼夜节律 · 夜晚"}, {253, "dawn", "昼夜节律 · 晨曦"},
      {315, "dawn", "昼夜节律 · 晨曦"},  {316, "day", "昼夜节律 · 白昼"},
      {1155, "day", "昼夜节律 · 白昼"},  {1156, "dusk", "昼夜节律 · 黄昏"},
      {1233, "dusk", "昼夜节律 · 黄昏"}, {1234, "night", "昼夜节律 · 夜晚"},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(evaluate(midsummer(c.minute)), only(c.wallpaper, c.reason));
  }
}

TEST_F(Scheduler, DayPhasesUseTheClocksOffsetAndThePlace) {
  enable_day_phases();
  // At UTC+0 Beijing's sun sets at 11:46 by the clock, so 10:00 is night.
  EXPECT_EQ(evaluate(clock_on(2026, 6, 21, 7, 600, 0, 0)).reason, "昼夜节律 · 夜晚");
  // Midsummer at 80 degrees north: no sunrise, so the fixed day from 06:30 to 17:30.
  config.schedule.solar.latitude = 80;
  // Minute 600 is 10:00, inside the fixed day. Minute 1100 is 18:20, past 17:30, and must still be
  // dusk rather than night.
  EXPECT_EQ(evaluate(midsummer(600)).reason, "昼夜节律 · 白昼");
  EXPECT_EQ(evaluate(midsummer(1100)).reason, "昼夜节律 · 黄昏");
}

TEST_F(Scheduler, DayPhasesGiveWayToRulesAndFallThroughWhenTheirWallpaperIsMissing) {
  enable_day_phases();
  enable_playlist(playlist("pl", {"c"}));
  // All three sources could hit now, and the rule comes first. Clearing the rules below leaves the
  // phases and the playlist to compete.
  config.schedule.rules = {rule("weekly", Weekdays{}, "a")};
  EXPECT_EQ(evaluate(midsummer(600)).reason, "weekly");

  config.schedule.rules.clear();
  // A phase with no wallpaper and a phase whose wallpaper was deleted are treated alike: the
  // decision moves on to the playlist instead of showing nothing or borrowing from another phase.
  config.schedule.solar.dayWallpaperId.reset();
  EXPECT_EQ(evaluate(midsummer(600)), only("c", "播放列表 · list pl"));
  config.schedule.solar.dayWallpaperId = "deleted";
  EXPECT_EQ(evaluate(midsummer(600)), only("c", "播放列表 · list pl"));
  // Other phases are unaffected.
  EXPECT_EQ(evaluate(midsummer(1300)), only("night", "昼夜节律 · 夜晚"));

  // The night wallpaper still exists, so only the switch can send this minute on to the playlist.
  config.schedule.solar.enabled = false;
  EXPECT_EQ(evaluate(midsummer(1300)), only("c", "播放列表 · list pl"));
}

// The instant is signed so that a time before the epoch can be given; the step is unsigned and may
// use the full 64 bits.
struct PlaylistCase {
  std::string label;
  std::vector<std::string> wallpapers;
  std::uint64_t interval;
  bool shuffle;
  std::int64_t unix_seconds;
  std::uint64_t rotation_step;
  std::string expected;
};

TEST_F(Scheduler, ThePlaylistPositionFollowsTheClockAndTheStep) {
  const std::vector<std::string> abc = {"a", "b", "c"};
  constexpr std::uint64_t kMaxStep = std::numeric_limits<std::uint64_t>::max();
  // The position is unix_seconds divided by the interval, plus the step, taken modulo the number
  // of wallpapers that still exist. Missing ones go before the modulo: with "gone" counted,
  // 2,000,000 mod 4 would be 0 and not reach "c". Repeats stay, since "a", "a", "b" at index 2
  // gives "b". Before the epoch only the step counts: 4 mod 3 is 1, so "b". With shuffling the
  // position is hashed first, and one wallpaper is chosen whatever the hash.
  const std::vector<PlaylistCase> cases = {
      // 1 800 000 000 / 900 = 2 000 000, and 2 000 000 mod 3 = 2.
      {"time position", abc, 900, false, kPlaylistInstant, 0, "c"},
      {"one step on wraps round", abc, 900, false, kPlaylistInstant, 1, "a"},
      {"two steps on", abc, 900, false, kPlaylistInstant, 2, "b"},
      // The step wraps on 64 bits: 2^64 - 1 + 2 000 000 = 1 999 999, mod 3 = 1.
      {"step wraps", abc, 900, false, kPlaylistInstant, kMaxStep, "b"},
      // Intervals under 10 s count as 10: 180 000 000 mod 3 = 0.
      {"interval 0 counts as 10", abc, 0, false, kPlaylistInstant, 0, "a"},
      {"interval 9 counts as 10", abc, 9, false, kPlaylistInstant, 2, "c"},
      {"interval 10", abc, 10, false, kPlaylistInstant + 10, 0, "b"},
      {"a time before the epoch counts as 0", abc, 900, false, -5000, 4, "b"},
      {"missing wallpapers are left out",
       {"gone", "a", "b", "c"},
       900,
       false,
       kPlaylistInstant,
       0,
       "c"},
      {"repeats are kept", {"a", "a", "b"}, 900, false, kPlaylistInstant, 0, "b"},
      // SplitMix64(0) = 0xe220a8397b1dcdaf; mod 3 = 1.
      {"shuffled at position 0", abc, 900, true, 0, 0, "b"},
      // SplitMix64(2 000 000) = 0xee289d5e2d0d85c6 = 17161139407903622598; mod 4 = 2.
      {"shuffled at position 2 000 000", {"a", "b", "c", "d"}, 900, true, kPlaylistInstant, 0, "c"},
      {"shuffling one wallpaper", {"gone", "e"}, 900, true, kPlaylistInstant, 7, "e"},
  };
  for (const PlaylistCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this, the list of the first case would answer for all later ones, since the lists
    // share an id and the first match is used.
    config.playlists.clear();
    Playlist list = playlist("pl", c.wallpapers);
    list.intervalSecs = c.interval;
    list.shuffle = c.shuffle;
    enable_playlist(list);
    const LocalClock clock = clock_on(2026, 6, 21, 7, 720, c.unix_seconds);
    EXPECT_EQ(evaluate(clock, c.rotation_step), only(c.expected, "播放列表 · list pl"));
  }
}

TEST_F(Scheduler, WithoutAUsablePlaylistTheWorkingAssignmentsStand) {
  // Taken before any change to the config; it holds the untouched working list and no reason.
  const ScheduleDecision unchanged{working, std::nullopt};
  const LocalClock clock = clock_on(2026, 6, 21, 7, 720, kPlaylistInstant);
  EXPECT_EQ(evaluate(clock), unchanged);

  // The playlist exists and is active, but none of its wallpapers do, so there is nothing to
  // choose from.
  enable_playlist(playlist("pl", {"gone"}));
  EXPECT_EQ(evaluate(clock), unchanged);

  // The active id is still "pl", which now names no playlist. There is no fallback to another
  // list.
  config.playlists = {playlist("other", {"a"})};
  EXPECT_EQ(evaluate(clock), unchanged);

  // With two playlists under one id the earlier is used.
  config.playlists = {playlist("pl", {"a"}), playlist("pl", {"b"})};
  EXPECT_EQ(evaluate(clock), only("a", "播放列表 · list pl"));
  config.schedule.activePlaylistId.reset();
  EXPECT_EQ(evaluate(clock), unchanged);
  // The id is put back first, so that the last check depends on the switch alone.
  config.schedule.activePlaylistId = "pl";
  config.schedule.playlistEnabled = false;
  EXPECT_EQ(evaluate(clock), unchanged);
}

// The wallpaper of the hit is not a field, because the loop passes "b" in each case. A missing fit
// means that the hit brings none.
struct HitCase {
  std::string label;
  LayoutMode layout;
  std::vector<Assignment> working;
  std::string monitor;
  std::optional<FitMode> fit;
  std::vector<Assignment> expected;
};

TEST(ApplyScheduleHit, HonoursOneMonitorOnlyPerMonitor) {
  using enum FitMode;
  const std::vector<Assignment> one = {{"DISPLAY-1", "a", Cover}};
  const std::vector<Assignment> two = {{"DISPLAY-1", "a", Contain}, {"DISPLAY-2", "c", Stretch}};
  // The fit is the one given, else that of the entry being replaced, else that of the first entry,
  // else Cover when the list is empty: DISPLAY-3 takes Contain from DISPLAY-1, while DISPLAY-2
  // keeps its own Stretch. Per monitor, an existing entry is changed in place and a new one goes
  // at the end. Clone and span, or the monitor "*", drop the whole list in favour of one "*"
  // entry.
  const std::vector<HitCase> cases = {
      {"per monitor, new monitor appended",
       LayoutMode::PerMonitor,
       one,
       "DISPLAY-2",
       std::nullopt,
       {{"DISPLAY-1", "a", Cover}, {"DISPLAY-2", "b", Cover}}},
      {"clone puts it everywhere",
       LayoutMode::Clone,
       one,
       "DISPLAY-2",
       std::nullopt,
       {{"*", "b", Cover}}},
      {"span puts it everywhere",
       LayoutMode::Span,
       one,
       "DISPLAY-2",
       std::nullopt,
       {{"*", "b", Cover}}},
      {"per monitor, existing entry keeps its fit",
       LayoutMode::PerMonitor,
       two,
       "DISPLAY-2",
       std::nullopt,
       {{"DISPLAY-1", "a", Contain}, {"DISPLAY-2", "b", Stretch}}},
      {"per monitor, existing entry takes the given fit",
       LayoutMode::PerMonitor,
       two,
       "DISPLAY-2",
       Center,
       {{"DISPLAY-1", "a", Contain}, {"DISPLAY-2", "b", Center}}},
      {"per monitor, new entry takes the first fit",
       LayoutMode::PerMonitor,
       two,
       "DISPLAY-3",
       std::nullopt,
       {{"DISPLAY-1", "a", Contain}, {"DISPLAY-2", "c", Stretch}, {"DISPLAY-3", "b", Contain}}},
      {"per monitor, new entry takes the given fit",
       LayoutMode::PerMonitor,
       one,
       "DISPLAY-3",
       Stretch,
       {{"DISPLAY-1", "a", Cover}, {"DISPLAY-3", "b", Stretch}}},
      {"per monitor, ids compared exactly",
       LayoutMode::PerMonitor,
       one,
       "display-1",
       std::nullopt,
       {{"DISPLAY-1", "a", Cover}, {"display-1", "b", Cover}}},
      {"per monitor, every monitor",
       LayoutMode::PerMonitor,
       two,
       "*",
       std::nullopt,
       {{"*", "b", Contain}}},
      {"per monitor, nothing assigned yet",
       LayoutMode::PerMonitor,
       {},
       "DISPLAY-1",
       std::nullopt,
       {{"DISPLAY-1", "b", Cover}}},
      {"clone, nothing assigned yet",
       LayoutMode::Clone,
       {},
       "*",
       std::nullopt,
       {{"*", "b", Cover}}},
      {"clone keeps the first fit",
       LayoutMode::Clone,
       two,
       "*",
       std::nullopt,
       {{"*", "b", Contain}}},
      {"clone takes the given fit",
       LayoutMode::Clone,
       two,
       "DISPLAY-1",
       Center,
       {{"*", "b", Center}}},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.label);
    // An id in another letter case is another monitor, so "display-1" adds an entry and leaves
    // "DISPLAY-1" alone.
    EXPECT_EQ(apply_schedule_hit(c.working, c.layout, c.monitor, "b", c.fit), c.expected);
  }
}

TEST_F(Scheduler, PlaylistAndDayPhaseHitsGoToEveryMonitor) {
  layout = LayoutMode::PerMonitor;
  // Playlists and day phases name no monitor, so even in this layout both entries give way to one
  // "*" entry, which takes the first entry's Center.
  working = {{"DISPLAY-1", "a", FitMode::Center}, {"DISPLAY-2", "b", FitMode::Cover}};
  enable_playlist(playlist("pl", {"c"}));
  EXPECT_EQ(evaluate(midsummer()), only("c", "播放列表 · list pl", FitMode::Center));
  // The playlist stays enabled, so this also shows the phases taking precedence over it; the clock
  // is at noon, hence the day wallpaper.
  enable_day_phases();
  EXPECT_EQ(evaluate(midsummer()), only("day", "昼夜节律 · 白昼", FitMode::Center));
}

}  // namespace
}  // namespace lf
