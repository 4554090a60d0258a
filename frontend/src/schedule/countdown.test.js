import { describe, expect, it } from "vitest";
import { countdownText } from "./countdown.js";

// Thursday 21 May 2026, in the afternoon.
const MAY_21 = new Date(2026, 4, 21, 15, 30);

describe("countdownText", () => {
  it.each([
    { date: "05-20", now: MAY_21, text: "距离 生日 还有 364 天" },
    { date: "2027-01-01", now: new Date(2027, 0, 3, 9, 0), text: "生日 · 已 2 天" },
    { date: "05-21", now: MAY_21, text: "今天是 · 生日" },
    { date: "2026-05-21", now: new Date(2026, 4, 21, 23, 59), text: "今天是 · 生日" },
    { date: "05-22", now: MAY_21, text: "距离 生日 还有 1 天" },
    { date: " 2027-1-1 ", now: MAY_21, text: "距离 生日 还有 225 天" },
    { date: "2026-02-30", now: new Date(2026, 1, 20), text: "距离 生日 还有 10 天" },
    { date: "2026-13-01", now: new Date(2026, 11, 1), text: "距离 生日 还有 31 天" },
    { date: "0025-01-01", now: MAY_21, text: "生日 · 已 730990 天" },
    { date: "2026-05-20", now: MAY_21, text: "生日 · 已 1 天" },
  ])("$date at $now", ({ date, now, text }) => {
    expect(countdownText("生日", date, now)).toBe(text);
  });

  it("takes the title trimmed and the time as epoch milliseconds", () => {
    expect(countdownText("  生日 ", "05-22", MAY_21.getTime())).toBe("距离 生日 还有 1 天");
  });

  it.each([
    { title: "", date: "05-20" },
    { title: "  ", date: "05-20" },
    { title: "生日", date: "" },
    { title: "生日", date: "   " },
    { title: null, date: "05-20" },
    { title: "生日", date: undefined },
    { title: "生日", date: "tomorrow" },
    { title: "生日", date: "2026" },
    { title: "生日", date: "2026-05-20-1" },
    { title: "生日", date: "2026--20" },
    { title: "生日", date: "05-x" },
    { title: "生日", date: "1e400-01-01" },
    { title: "生日", date: "300000-01-01" },
  ])("gives no text for title $title and date $date", ({ title, date }) => {
    expect(countdownText(title, date, MAY_21)).toBeNull();
  });
});
