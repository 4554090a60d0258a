import { describe, expect, it } from "vitest";
import { exactDateText, freshTrigger, ruleEditorReducer, saveRule, templateRule } from "./ruleEditor.js";

// Thursday, 21 May 2026, 10:30.
const NOW = new Date(2026, 4, 21, 10, 30).getTime();
const library = { wallpapers: [{ id: "a", title: "极光" }], schedule: { rulesEnabled: false, rules: [] } };
const empty = { wallpapers: [], schedule: { rules: [] } };
const weekdays = (...days) => ({ triggerType: "weekdays", days });

const base = (extra) => ({
  id: "rule-1",
  name: "",
  enabled: true,
  allDay: true,
  startHhmm: "00:00",
  endHhmm: "23:59",
  wallpaperId: "a",
  monitorId: "*",
  ...extra,
});

describe("templateRule", () => {
  it.each([
    ["birthday", { name: "我的生日", trigger: { triggerType: "annualDate", month: 5, day: 21 } }],
    ["weekday", { name: "星期四专属壁纸", trigger: weekdays(4) }],
    ["weekend", { name: "周末放松模式", trigger: weekdays(6, 7) }],
    [
      "workday",
      { name: "工作日专注模式", trigger: weekdays(1, 2, 3, 4, 5), allDay: false, startHhmm: "09:00", endHhmm: "18:00" },
    ],
    [
      "timeRange",
      {
        name: "夜间护眼壁纸",
        trigger: weekdays(1, 2, 3, 4, 5, 6, 7),
        allDay: false,
        startHhmm: "20:00",
        endHhmm: "07:00",
      },
    ],
    ["exactDate", { name: "特别纪念日", trigger: { triggerType: "exactDate", year: 2026, month: 5, day: 21 } }],
  ])("%s", (kind, parts) => {
    const rule = templateRule(kind, { config: library, id: "rule-1", nowMs: NOW });
    expect(rule).toStrictEqual(base(parts));
    expect(Object.keys(rule)).toEqual([
      "id",
      "name",
      "enabled",
      "trigger",
      "allDay",
      "startHhmm",
      "endHhmm",
      "wallpaperId",
      "monitorId",
    ]);
  });

  it("takes the built-in aurora when the library is empty", () => {
    expect(templateRule("weekend", { config: empty, id: "r", nowMs: NOW }).wallpaperId).toBe("builtin-aurora");
  });
});

describe("ruleEditorReducer", () => {
  const annual = base({ trigger: { triggerType: "annualDate", month: 2, day: 14 } });
  const weekly = base({ trigger: weekdays(2, 5) });
  it.each([
    [
      "a kind change to the same kind resets the trigger",
      weekly,
      { type: "kind", value: "weekdays", nowMs: NOW },
      weekdays(4),
    ],
    [
      "exactDate takes today",
      weekly,
      { type: "kind", value: "exactDate", nowMs: NOW },
      { triggerType: "exactDate", year: 2026, month: 5, day: 21 },
    ],
    [
      "annualDate takes today's month and day",
      weekly,
      { type: "kind", value: "annualDate", nowMs: NOW },
      { triggerType: "annualDate", month: 5, day: 21 },
    ],
    [
      "monthlyDay takes today's day",
      weekly,
      { type: "kind", value: "monthlyDay", nowMs: NOW },
      { triggerType: "monthlyDay", day: 21 },
    ],
    [
      "a new month keeps the day",
      annual,
      { type: "annualMonth", value: 10 },
      { triggerType: "annualDate", month: 10, day: 14 },
    ],
    [
      "a new day keeps the month",
      annual,
      { type: "annualDay", value: 1 },
      { triggerType: "annualDate", month: 2, day: 1 },
    ],
    [
      "a month on another kind takes day 1",
      weekly,
      { type: "annualMonth", value: 7 },
      { triggerType: "annualDate", month: 7, day: 1 },
    ],
    [
      "a day on another kind takes month 1",
      weekly,
      { type: "annualDay", value: 9 },
      { triggerType: "annualDate", month: 1, day: 9 },
    ],
    [
      "a full date is taken",
      weekly,
      { type: "exactDate", value: "2027-03-08" },
      { triggerType: "exactDate", year: 2027, month: 3, day: 8 },
    ],
    ["a date with a zero part is refused", weekly, { type: "exactDate", value: "2027-00-08" }, weekdays(2, 5)],
    ["a cleared date is refused", weekly, { type: "exactDate", value: "" }, weekdays(2, 5)],
    ["a monthly day", weekly, { type: "monthlyDay", value: 31 }, { triggerType: "monthlyDay", day: 31 }],
    ["an added weekday keeps the order", weekly, { type: "toggleWeekday", value: 3 }, weekdays(2, 3, 5)],
    ["an added first weekday goes in front", weekly, { type: "toggleWeekday", value: 1 }, weekdays(1, 2, 5)],
    ["a removed weekday", weekly, { type: "toggleWeekday", value: 5 }, weekdays(2)],
    ["the last weekday stays", base({ trigger: weekdays(4) }), { type: "toggleWeekday", value: 4 }, weekdays(4)],
  ])("%s", (_, rule, action, trigger) => {
    expect(ruleEditorReducer(rule, action).trigger).toEqual(trigger);
  });

  it("leaves the rule itself when its only weekday is clicked", () => {
    const single = base({ trigger: weekdays(4) });
    expect(ruleEditorReducer(single, { type: "toggleWeekday", value: 4 })).toBe(single);
  });

  it("fills the name and date from a holiday chip", () => {
    const next = ruleEditorReducer(base({ trigger: weekdays(4) }), {
      type: "holiday",
      value: { name: "国庆节", month: 10, day: 1 },
    });
    expect(next).toMatchObject({ name: "国庆节", trigger: { triggerType: "annualDate", month: 10, day: 1 } });
  });

  it.each([
    [{ type: "name", value: "生日" }, { name: "生日" }],
    [{ type: "allDay", value: false }, { allDay: false }],
    [{ type: "start", value: "08:15" }, { startHhmm: "08:15" }],
    [{ type: "end", value: "09:45" }, { endHhmm: "09:45" }],
    [{ type: "wallpaper", value: "b" }, { wallpaperId: "b" }],
    [{ type: "monitor", value: "DISPLAY-2" }, { monitorId: "DISPLAY-2" }],
  ])("%o", (action, change) => {
    const rule = base({ trigger: weekdays(4), fit: "contain" });
    expect(ruleEditorReducer(rule, action)).toEqual({ ...rule, ...change });
  });
});

describe("exactDateText", () => {
  it.each([
    [{ triggerType: "exactDate", year: 2026, month: 1, day: 5 }, "2026-01-05"],
    [{ triggerType: "exactDate", year: 2026, month: 11, day: 25 }, "2026-11-25"],
    [weekdays(1), ""],
  ])("%o is %s", (trigger, text) => {
    expect(exactDateText(trigger)).toBe(text);
  });
});

describe("saveRule", () => {
  const other = base({ id: "other", name: "其他", trigger: weekdays(1) });
  const stored = base({ id: "rule-1", name: "旧", trigger: weekdays(2), fit: "contain" });
  const withRules = (rules) => ({ ...library, schedule: { rulesEnabled: false, rules } });

  it.each([
    ["a new rule goes first", [other], base({ name: " 周末 ", trigger: weekdays(6, 7) }), "周末", ["rule-1", "other"]],
    ["a known id is replaced in place", [other, stored], { ...stored, name: "新" }, "新", ["other", "rule-1"]],
    ["a blank name becomes the summary", [], base({ name: "  ", trigger: weekdays(6, 7) }), "每周六、周日", ["rule-1"]],
    [
      "the summary carries the window",
      [],
      base({ trigger: weekdays(1, 2, 3, 4, 5, 6, 7), allDay: false, startHhmm: "20:00", endHhmm: "07:00" }),
      "每天 20:00-07:00",
      ["rule-1"],
    ],
  ])("%s", (_, rules, rule, name, ids) => {
    const result = saveRule(withRules(rules), rule);
    expect(result.name).toBe(name);
    expect(result.config.schedule.rulesEnabled).toBe(true);
    expect(result.config.schedule.rules.map((r) => r.id)).toEqual(ids);
    expect(result.config.schedule.rules.find((r) => r.id === "rule-1").name).toBe(name);
  });

  it("keeps the fit of an edited rule and writes every member", () => {
    const { config } = saveRule(withRules([stored]), { id: "rule-1", trigger: weekdays(3), fit: "contain" });
    expect(config.schedule.rules[0]).toStrictEqual(
      base({ name: "每周三", trigger: weekdays(3), wallpaperId: "", fit: "contain" }),
    );
  });
});

describe("freshTrigger", () => {
  it("falls back to Thursday for an unknown kind", () => {
    expect(freshTrigger("other", NOW)).toEqual(weekdays(4));
  });
});
