import { describe, expect, it } from "vitest";
import { clockText, countdownPill, dateText, initialBackgroundId, shownItem } from "./focusClock.js";

const annual = (name, month, day, enabled = true) => ({
  name,
  enabled,
  trigger: { triggerType: "annualDate", month, day },
});
const exact = (name, year, month, day, enabled = true) => ({
  name,
  enabled,
  trigger: { triggerType: "exactDate", year, month, day },
});

describe("clock and date", () => {
  it("gives 24-hour zero-padded time and the Chinese date with its weekday", () => {
    const now = new Date(2026, 0, 4, 7, 5);
    expect(clockText(now)).toBe("07:05");
    expect(dateText(now)).toBe("2026年1月4日  星期日");
    expect(dateText(new Date(2026, 11, 19, 23, 59))).toBe("2026年12月19日  星期六");
  });
});

describe("countdownPill", () => {
  const now = new Date(2026, 4, 1, 9, 0);
  it.each([
    { name: "no rules", rules: [], pill: null },
    {
      name: "only a weekly rule",
      rules: [{ name: "周会", enabled: true, trigger: { triggerType: "weekly", days: [1] } }],
      pill: null,
    },
    { name: "an annual date", rules: [annual("生日", 5, 11)], pill: "距离 生日 还有 10 天" },
    { name: "an exact date", rules: [exact("发布", 2026, 5, 1)], pill: "今天是 · 发布" },
    {
      name: "the first enabled dated rule, not the nearest",
      rules: [annual("关掉的", 5, 2, false), exact("远的", 2026, 12, 25), annual("近的", 5, 3)],
      pill: "距离 远的 还有 238 天",
    },
    { name: "a rule without a name gives no pill", rules: [exact("  ", 2026, 6, 1)], pill: null },
  ])("$name", ({ rules, pill }) => {
    expect(countdownPill(rules, now)).toBe(pill);
  });
});

describe("background", () => {
  const items = [{ id: "a" }, { id: "b" }];
  it.each([
    [{ assignments: [{ wallpaperId: "b" }], wallpapers: items }, "b"],
    [{ assignments: [], wallpapers: items }, "a"],
    [{ assignments: [], wallpapers: [] }, "builtin-aurora"],
  ])("starts from %o", (config, id) => {
    expect(initialBackgroundId(config)).toBe(id);
  });

  it("shows the chosen item, else the first, else nothing", () => {
    expect(shownItem(items, "b")).toBe(items[1]);
    expect(shownItem(items, "gone")).toBe(items[0]);
    expect(shownItem([], "builtin-aurora")).toBeNull();
  });
});
