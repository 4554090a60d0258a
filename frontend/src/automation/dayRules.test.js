import { describe, expect, it } from "vitest";
import { weekForecast } from "../schedule/clientSchedule.js";
import { clearDayRule, dayRuleDefaultName, dayRuleFallbackId, upsertDayRule } from "./dayRules.js";

const wallpapers = [
  { id: "a", title: "极光" },
  { id: "b", title: "海浪" },
];

function rule(id, trigger, extra = {}) {
  return {
    id,
    name: id,
    enabled: true,
    trigger,
    allDay: true,
    startHhmm: "00:00",
    endHhmm: "23:59",
    wallpaperId: "a",
    monitorId: "*",
    ...extra,
  };
}

const weekdays = (...days) => ({ triggerType: "weekdays", days });
const exact = (year, month, day) => ({ triggerType: "exactDate", year, month, day });
const MWF = rule("mwf", weekdays(1, 3, 5), { name: "一三五" });
const WEDNESDAY = rule("wed", weekdays(3), { name: "周三壁纸" });
const MONTHLY = rule("monthly", { triggerType: "monthlyDay", day: 4 });

function config(rules, rulesEnabled = true) {
  return { wallpapers, assignments: [], schedule: { rulesEnabled, rules } };
}

// Wednesday, 4 March 2026.
function day(matchedRuleId = null, source = matchedRuleId ? "rule" : "default") {
  return {
    year: 2026,
    month: 3,
    day: 4,
    weekday: 3,
    activeRuleLabel: null,
    wallpaperId: "a",
    matchedRuleId,
    matchedRuleSource: source,
  };
}

const input = (extra) => ({
  day: day(),
  scope: "weekday",
  editTarget: "singleDay",
  name: "新规则",
  wallpaperId: "b",
  allDay: true,
  startHhmm: "00:00",
  endHhmm: "23:59",
  monitorId: "*",
  newId: "rule-new",
  ...extra,
});

const fresh = (trigger, extra = {}) => rule("rule-new", trigger, { name: "新规则", wallpaperId: "b", ...extra });
const edited = (base, extra = {}) => ({ ...base, name: "新规则", wallpaperId: "b", ...extra });

describe("upsertDayRule", () => {
  it.each([
    {
      name: "a single Wednesday split off a Monday, Wednesday and Friday rule",
      rules: [MWF],
      input: input({ day: day("mwf") }),
      expected: [fresh(weekdays(3)), { ...MWF, trigger: weekdays(1, 5) }],
    },
    {
      name: "an exact date on a multi-day rule, which stays whole",
      rules: [MWF],
      input: input({ day: day("mwf"), scope: "exactDate" }),
      expected: [fresh(exact(2026, 3, 4)), MWF],
    },
    {
      name: "the whole multi-day rule by weekday keeps its days",
      rules: [MWF],
      input: input({ day: day("mwf"), editTarget: "wholeRule", startHhmm: "08:00", allDay: false }),
      expected: [edited(MWF, { allDay: false, startHhmm: "08:00" })],
    },
    {
      name: "the whole multi-day rule by exact date takes the date",
      rules: [MWF],
      input: input({ day: day("mwf"), editTarget: "wholeRule", scope: "exactDate" }),
      expected: [edited(MWF, { trigger: exact(2026, 3, 4) })],
    },
    {
      name: "a single-day rule covering the day is replaced in place",
      rules: [MONTHLY, WEDNESDAY],
      input: input({ day: day("wed"), monitorId: "DISPLAY-2" }),
      expected: [MONTHLY, edited(WEDNESDAY, { monitorId: "DISPLAY-2" })],
    },
    {
      name: "a covering rule changed to an exact date is replaced in place with the date",
      rules: [WEDNESDAY],
      input: input({ day: day("wed"), scope: "exactDate" }),
      expected: [edited(WEDNESDAY, { trigger: exact(2026, 3, 4) })],
    },
    {
      name: "a monthly rule is left alone and a new weekday rule goes first",
      rules: [MONTHLY],
      input: input({ day: day("monthly") }),
      expected: [fresh(weekdays(3)), MONTHLY],
    },
    {
      name: "a monthly match reuses the enabled rule of the same single weekday",
      rules: [MONTHLY, WEDNESDAY],
      input: input({ day: day("monthly") }),
      expected: [MONTHLY, edited(WEDNESDAY)],
    },
    {
      name: "a playlist day reuses the enabled rule of the same exact date",
      rules: [MWF, rule("date", exact(2026, 3, 4))],
      input: input({ day: day(null, "playlist"), scope: "exactDate" }),
      expected: [MWF, edited(rule("date", exact(2026, 3, 4)))],
    },
    {
      name: "a disabled rule of the same trigger is not reused",
      rules: [rule("off", weekdays(3), { enabled: false })],
      input: input(),
      expected: [fresh(weekdays(3)), rule("off", weekdays(3), { enabled: false })],
    },
    {
      name: "a multi-day rule with the same day is not a single-day trigger",
      rules: [MWF],
      input: input(),
      expected: [fresh(weekdays(3)), MWF],
    },
    {
      name: "an annual scope makes a yearly rule",
      rules: [],
      input: input({ scope: "annualDate" }),
      expected: [fresh({ triggerType: "annualDate", month: 3, day: 4 })],
    },
    {
      name: "the split drops weekday rules left without days",
      rules: [rule("empty", weekdays()), rule("pair", weekdays(3, 3))],
      input: input({ day: day("pair") }),
      expected: [fresh(weekdays(3))],
    },
    {
      name: "a blank name is stored as the new trigger's summary",
      rules: [WEDNESDAY],
      input: input({ day: day("wed"), name: "  ", scope: "exactDate" }),
      expected: [edited(WEDNESDAY, { name: "2026年3月4日", trigger: exact(2026, 3, 4) })],
    },
  ])("$name", ({ rules, input: given, expected }) => {
    const result = upsertDayRule(config(rules, false), given);
    expect(result.config.schedule.rules).toEqual(expected);
    expect(result.config.schedule.rulesEnabled).toBe(true);
    expect(result.ruleName).toBe(expected.find((r) => r.wallpaperId === "b")?.name);
  });

  it.each([
    [{ year: 2026, month: 1, day: 5 }, "rule-day-20260105"],
    [{ year: 2026, month: 1, day: 15 }, "rule-day-20260115"],
    [{ year: 2026, month: 11, day: 5 }, "rule-day-20261105"],
    [{ year: 2026, month: 12, day: 31 }, "rule-day-20261231"],
  ])("names a rule without a new id by its date: %o", (date, id) => {
    expect(dayRuleFallbackId(date)).toBe(id);
    const result = upsertDayRule(
      config([]),
      input({ day: { ...day(), ...date }, scope: "exactDate", newId: undefined }),
    );
    expect(result.config.schedule.rules.map((r) => r.id)).toEqual([id]);
  });

  it("turns a day that the playlist decides into a rule day", () => {
    const playing = {
      wallpapers,
      assignments: [{ monitorId: "*", wallpaperId: "a", fit: "cover" }],
      playlists: [{ id: "pl", name: "轮播", wallpaperIds: ["a"], intervalSecs: 900, shuffle: false }],
      schedule: { rulesEnabled: true, rules: [], playlistEnabled: true, activePlaylistId: "pl" },
    };
    const noon = new Date(2026, 2, 4, 12, 0).getTime();
    const [before] = weekForecast(playing, 1, noon);
    expect(before.matchedRuleSource).toBe("playlist");
    const { config: saved } = upsertDayRule(playing, input({ day: before, scope: "exactDate" }));
    const [after] = weekForecast(saved, 1, noon);
    expect(after).toMatchObject({ matchedRuleSource: "rule", matchedRuleId: "rule-new", wallpaperId: "b" });
  });
});

describe("clearDayRule", () => {
  it.each([
    { name: "no matched rule", rules: [MWF], day: day(), changed: false, expected: [MWF] },
    { name: "a matched id that no rule has", rules: [MWF], day: day("gone"), changed: false, expected: [MWF] },
    {
      name: "a multi-day rule loses the weekday",
      rules: [MONTHLY, MWF],
      day: day("mwf"),
      changed: true,
      expected: [MONTHLY, { ...MWF, trigger: weekdays(1, 5) }],
    },
    {
      name: "a single weekday rule is deleted",
      rules: [WEDNESDAY, MWF],
      day: day("wed"),
      changed: true,
      expected: [MWF],
    },
    { name: "a monthly rule is deleted", rules: [MONTHLY], day: day("monthly"), changed: true, expected: [] },
  ])("$name", ({ rules, day: given, changed, expected }) => {
    const before = config(rules, false);
    const result = clearDayRule(before, given);
    expect(result.changed).toBe(changed);
    expect(result.config.schedule.rules).toEqual(expected);
    expect(result.config.schedule.rulesEnabled).toBe(false);
    if (!changed) expect(result.config).toBe(before);
    if (changed) expect(result.ruleName).toBe(rules.find((r) => r.id === given.matchedRuleId).name);
  });
});

describe("dayRuleDefaultName", () => {
  it.each([
    ["weekday", { month: 3, day: 4, weekday: 3 }, "星期三专属壁纸"],
    ["weekday", { month: 3, day: 8, weekday: 7 }, "星期日专属壁纸"],
    ["weekday", { month: 3, day: 8, weekday: 9 }, "星期9专属壁纸"],
    ["exactDate", { month: 3, day: 4, weekday: 3 }, "3月4日专属壁纸"],
    ["annualDate", { month: 12, day: 25, weekday: 5 }, "每年12月25日纪念"],
  ])("%s of %o is %s", (scope, given, name) => {
    expect(dayRuleDefaultName(given, scope)).toBe(name);
  });
});
