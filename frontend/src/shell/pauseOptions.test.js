import { describe, expect, it } from "vitest";
import {
  highCpuOptions,
  lowBatteryOptions,
  pauseDurationLabel,
  pauseForMinutes,
  pauseResumeText,
} from "./pauseOptions.js";

const at = (y, mo, d, h, mi) => new Date(y, mo - 1, d, h, mi).getTime();

describe("pause option tables", () => {
  it("offers the fixed choices in order", () => {
    expect(pauseForMinutes).toEqual([15, 30, 60, 120]);
    expect(lowBatteryOptions).toEqual([0, 10, 15, 20, 30]);
    expect(highCpuOptions).toEqual([70, 80, 85, 90, 95]);
  });
});

describe("pauseDurationLabel", () => {
  it.each([
    [15, false, "15 分钟"],
    [30, true, "30 min"],
    [60, false, "1 小时"],
    [60, true, "1 hour"],
    [120, false, "2 小时"],
    [120, true, "2 hours"],
    [90, true, "90 min"],
  ])("%i minutes (English %s) → %s", (minutes, english, label) => {
    expect(pauseDurationLabel(minutes, english)).toBe(label);
  });
});

describe("pauseResumeText", () => {
  const now = at(2026, 12, 21, 22, 50);

  it.each([
    { name: "same day", deadline: at(2026, 12, 21, 23, 5), zh: "将于 23:05 自动恢复", en: "Resumes at 23:05" },
    {
      name: "after midnight",
      deadline: at(2026, 12, 22, 0, 50),
      zh: "将于明天 00:50 自动恢复",
      en: "Resumes tomorrow at 00:50",
    },
  ])("$name", ({ deadline, zh, en }) => {
    expect(pauseResumeText(deadline, now)).toBe(zh);
    expect(pauseResumeText(deadline, now, true)).toBe(en);
  });

  it.each([
    ["no deadline", null],
    ["undefined deadline", undefined],
    ["deadline now", now],
    ["deadline passed", now - 60_000],
  ])("gives nothing for %s", (_name, deadline) => {
    expect(pauseResumeText(deadline, now)).toBeNull();
  });
});
