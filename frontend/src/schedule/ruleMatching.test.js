import { describe, expect, it } from "vitest";
import { hhmmToMinutes, isLeapYear, ruleWindowContains, triggerMatchesDate, triggerPriority } from "./ruleMatching.js";

describe("hhmmToMinutes", () => {
  it.each([
    ["00:00", 0],
    ["7:05", 425],
    ["07:05", 425],
    [" 23:59 ", 1439],
    ["24:00", 1380],
    ["07:75", 479],
    ["99:99", 1439],
    ["7", 0],
    ["7:5", 0],
    ["07:005", 0],
    ["07:05:30", 0],
    ["+7:05", 0],
    ["-1:00", 0],
    ["ab:cd", 0],
    ["１２:００", 0],
    ["", 0],
    [null, 0],
    [undefined, 0],
  ])("%j gives %d", (text, minutes) => {
    expect(hhmmToMinutes(text)).toBe(minutes);
  });
});

describe("ruleWindowContains", () => {
  const windowed = (startHhmm, endHhmm) => ({ allDay: false, startHhmm, endHhmm });

  it.each([
    { rule: { allDay: true, startHhmm: "09:00", endHhmm: "10:00" }, minute: 0, inside: true },
    { rule: windowed("08:00", "20:00"), minute: 480, inside: true },
    { rule: windowed("08:00", "20:00"), minute: 1200, inside: true },
    { rule: windowed("08:00", "20:00"), minute: 479, inside: false },
    { rule: windowed("08:00", "20:00"), minute: 1201, inside: false },
    { rule: windowed("22:00", "06:00"), minute: 1410, inside: true },
    { rule: windowed("22:00", "06:00"), minute: 359, inside: true },
    { rule: windowed("22:00", "06:00"), minute: 360, inside: true },
    { rule: windowed("22:00", "06:00"), minute: 361, inside: false },
    { rule: windowed("22:00", "06:00"), minute: 720, inside: false },
    { rule: windowed("09:00", "09:00"), minute: 540, inside: true },
    { rule: windowed("09:00", "09:00"), minute: 541, inside: false },
    { rule: windowed("20:00", "late"), minute: 0, inside: true },
    { rule: windowed("20:00", "late"), minute: 1, inside: false },
  ])("$rule.startHhmm-$rule.endHhmm (all day $rule.allDay) at minute $minute: $inside", ({ rule, minute, inside }) => {
    expect(ruleWindowContains(rule, minute)).toBe(inside);
  });
});

describe("isLeapYear", () => {
  it.each([
    [2024, true],
    [2025, false],
    [2028, true],
    [1900, false],
    [2000, true],
    [2100, false],
    [2400, true],
  ])("%d: %s", (year, leap) => {
    expect(isLeapYear(year)).toBe(leap);
  });
});

describe("triggerMatchesDate", () => {
  const feb29 = { triggerType: "annualDate", month: 2, day: 29 };

  it.each([
    { trigger: { triggerType: "exactDate", year: 2026, month: 6, day: 21 }, date: [2026, 6, 21, 7], matches: true },
    { trigger: { triggerType: "exactDate", year: 2026, month: 6, day: 21 }, date: [2027, 6, 21, 1], matches: false },
    { trigger: { triggerType: "annualDate", month: 6, day: 21 }, date: [2031, 6, 21, 6], matches: true },
    { trigger: { triggerType: "annualDate", month: 6, day: 21 }, date: [2031, 6, 22, 7], matches: false },
    { trigger: feb29, date: [2027, 2, 28, 7], matches: true },
    { trigger: feb29, date: [2028, 2, 29, 2], matches: true },
    { trigger: feb29, date: [2028, 2, 28, 1], matches: false },
    { trigger: feb29, date: [2100, 2, 28, 7], matches: true },
    { trigger: feb29, date: [2027, 3, 1, 1], matches: false },
    { trigger: { triggerType: "annualDate", month: 2, day: 28 }, date: [2027, 2, 28, 7], matches: true },
    { trigger: { triggerType: "monthlyDay", day: 31 }, date: [2026, 1, 31, 6], matches: true },
    { trigger: { triggerType: "monthlyDay", day: 31 }, date: [2026, 4, 30, 4], matches: false },
    { trigger: { triggerType: "weekdays", days: [1, 3, 5] }, date: [2026, 6, 22, 1], matches: true },
    { trigger: { triggerType: "weekdays", days: [1, 3, 5] }, date: [2026, 6, 21, 7], matches: false },
    { trigger: { triggerType: "weekdays", days: [7] }, date: [2026, 6, 21, 7], matches: true },
    { trigger: { triggerType: "weekdays", days: [] }, date: [2026, 6, 21, 7], matches: false },
    { trigger: { triggerType: "weekdays" }, date: [2026, 6, 21, 7], matches: false },
    { trigger: { triggerType: "hourly" }, date: [2026, 6, 21, 7], matches: false },
    { trigger: null, date: [2026, 6, 21, 7], matches: false },
  ])("$trigger.triggerType on $date: $matches", ({ trigger, date, matches }) => {
    expect(triggerMatchesDate(trigger, ...date)).toBe(matches);
  });
});

describe("triggerPriority", () => {
  it.each([
    ["exactDate", 100],
    ["annualDate", 80],
    ["monthlyDay", 60],
    ["weekdays", 40],
    ["hourly", 0],
  ])("%s ranks %d", (triggerType, priority) => {
    expect(triggerPriority({ triggerType })).toBe(priority);
  });
});
