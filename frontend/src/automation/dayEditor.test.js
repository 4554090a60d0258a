import { describe, expect, it } from "vitest";
import { dayEditReducer, fullRuleFromDay, openDayEdit, showsScopeChoice, upsertInput } from "./dayEditor.js";

const weekdays = (...days) => ({ triggerType: "weekdays", days });
const rule = (id, trigger, extra = {}) => ({
  id,
  name: id,
  enabled: true,
  trigger,
  allDay: false,
  startHhmm: "08:00",
  endHhmm: "20:00",
  wallpaperId: "b",
  monitorId: "DISPLAY-2",
  ...extra,
});
const RULES = [
  rule("mwf", weekdays(1, 3, 5)),
  rule("wed", weekdays(3)),
  rule("date", { triggerType: "exactDate", year: 2026, month: 3, day: 4 }),
  rule("yearly", { triggerType: "annualDate", month: 3, day: 4 }),
  rule("monthly", { triggerType: "monthlyDay", day: 4 }),
];
const config = (wallpapers = [{ id: "a", title: "极光" }]) => ({ wallpapers, schedule: { rules: RULES } });
const day = (matchedRuleId, wallpaperId = "c") => ({
  year: 2026,
  month: 3,
  day: 4,
  weekday: 3,
  activeRuleLabel: matchedRuleId,
  wallpaperId,
  matchedRuleId,
  matchedRuleSource: matchedRuleId ? "rule" : "default",
});
const RULE_WINDOW = { allDay: false, startHhmm: "08:00", endHhmm: "20:00", wallpaperId: "b", monitorId: "DISPLAY-2" };
const DEFAULT_WINDOW = { allDay: true, startHhmm: "00:00", endHhmm: "23:59", monitorId: "*" };

describe("openDayEdit", () => {
  it.each([
    ["mwf", { scope: "weekday", name: "星期三专属壁纸", customNameTouched: false, ...RULE_WINDOW }],
    ["wed", { scope: "weekday", name: "wed", customNameTouched: true, ...RULE_WINDOW }],
    ["date", { scope: "exactDate", name: "date", customNameTouched: true, ...RULE_WINDOW }],
    ["yearly", { scope: "annualDate", name: "yearly", customNameTouched: true, ...RULE_WINDOW }],
    ["monthly", { scope: "weekday", name: "monthly", customNameTouched: true, ...RULE_WINDOW }],
    [null, { scope: "weekday", name: "星期三专属壁纸", customNameTouched: false, wallpaperId: "c", ...DEFAULT_WINDOW }],
  ])("for the rule %s", (id, expected) => {
    const edit = openDayEdit(config(), day(id), 2);
    expect(edit).toMatchObject({ dayIdx: 2, editTarget: "singleDay", ...expected });
    expect(edit.matchedRule?.id ?? null).toBe(id);
  });

  it.each([
    [[{ id: "a" }], "a"],
    [[], "builtin-aurora"],
  ])("takes the first item, else the built-in aurora, for a day without a wallpaper", (wallpapers, id) => {
    expect(openDayEdit(config(wallpapers), day(null, null), 0).wallpaperId).toBe(id);
  });
});

describe("dayEditReducer", () => {
  const multi = () => openDayEdit(config(), day("mwf"), 0);
  it("switches a multi-day rule between the whole rule and the single day", () => {
    const whole = dayEditReducer(multi(), { type: "target", value: "wholeRule" });
    expect(whole).toMatchObject({ editTarget: "wholeRule", name: "mwf", customNameTouched: true });
    expect(showsScopeChoice(whole)).toBe(false);
    const single = dayEditReducer(whole, { type: "target", value: "singleDay" });
    expect(single).toMatchObject({ editTarget: "singleDay", name: "星期三专属壁纸", customNameTouched: false });
    expect(showsScopeChoice(single)).toBe(true);
  });

  it.each([
    [false, "exactDate", "3月4日专属壁纸"],
    [false, "annualDate", "每年3月4日纪念"],
    [true, "exactDate", "我的名字"],
  ])("a scope change with the name touched %s names it for %s", (touched, scope, name) => {
    let edit = multi();
    if (touched) edit = dayEditReducer(edit, { type: "name", value: "我的名字" });
    expect(dayEditReducer(edit, { type: "scope", value: scope })).toMatchObject({ scope, name });
  });

  it.each([
    [{ type: "wallpaper", value: "z" }, { wallpaperId: "z" }],
    [{ type: "allDay", value: true }, { allDay: true }],
    [{ type: "start", value: "01:00" }, { startHhmm: "01:00" }],
    [{ type: "end", value: "02:00" }, { endHhmm: "02:00" }],
    [{ type: "monitor", value: "*" }, { monitorId: "*" }],
  ])("%o", (action, change) => {
    const edit = multi();
    expect(dayEditReducer(edit, action)).toEqual({ ...edit, ...change });
  });
});

describe("fullRuleFromDay", () => {
  it("opens the matched rule itself", () => {
    expect(fullRuleFromDay(openDayEdit(config(), day("wed"), 0), "new")).toBe(RULES[1]);
  });

  it("builds a new rule from the day's scope and values", () => {
    const edit = dayEditReducer(openDayEdit(config(), day(null), 0), { type: "scope", value: "exactDate" });
    expect(fullRuleFromDay({ ...edit, name: " " }, "rule-9")).toStrictEqual({
      id: "rule-9",
      name: "3月4日专属壁纸",
      enabled: true,
      trigger: { triggerType: "exactDate", year: 2026, month: 3, day: 4 },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "c",
      monitorId: "*",
    });
  });

  it("hands the editor's fields to the upsert", () => {
    const edit = openDayEdit(config(), day("wed"), 0);
    expect(upsertInput(edit, "id-1")).toEqual({
      day: edit.day,
      scope: "weekday",
      editTarget: "singleDay",
      name: "wed",
      newId: "id-1",
      ...RULE_WINDOW,
    });
  });
});
