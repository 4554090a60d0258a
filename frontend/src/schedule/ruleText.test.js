import { describe, expect, it } from "vitest";
import { ruleSummaryText } from "./ruleText.js";

const allDay = (trigger) => ({ trigger, allDay: true, startHhmm: "00:00", endHhmm: "23:59" });

describe("ruleSummaryText", () => {
  it.each([
    [{ triggerType: "exactDate", year: 2026, month: 6, day: 21 }, "2026年6月21日"],
    [{ triggerType: "annualDate", month: 2, day: 29 }, "每年 2月29日"],
    [{ triggerType: "monthlyDay", day: 15 }, "每月 15 日"],
    [{ triggerType: "weekdays", days: [5, 1, 3] }, "每周一、周三、周五"],
    [{ triggerType: "weekdays", days: [7] }, "每周日"],
    [{ triggerType: "weekdays", days: [7, 6, 5, 4, 3, 2, 1] }, "每天"],
    [{ triggerType: "weekdays", days: [1, 2, 3, 4, 5, 6] }, "每周一、周二、周三、周四、周五、周六"],
    [{ triggerType: "weekdays", days: [8, 0, 2] }, "每周0、周二、周8"],
    [{ triggerType: "weekdays", days: [] }, "每"],
  ])("%j reads %s", (trigger, text) => {
    expect(ruleSummaryText(allDay(trigger))).toBe(text);
  });

  it("a rule that is not all-day carries its times as stored", () => {
    const rule = {
      ...allDay({ triggerType: "weekdays", days: [6, 7] }),
      allDay: false,
      startHhmm: "22:00",
      endHhmm: "6:00",
    };
    expect(ruleSummaryText(rule)).toBe("每周六、周日 22:00-6:00");
  });
});
