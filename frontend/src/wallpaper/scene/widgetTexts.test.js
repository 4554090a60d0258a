import { describe, expect, it } from "vitest";
import { anyWidgetOn, clockText, dateText, infoLine } from "./widgetTexts.js";

const at = (hours, minutes, seconds) => new Date(2027, 0, 3, hours, minutes, seconds);

describe("scene widget texts", () => {
  it.each([
    { time: at(0, 5, 9), clock24h: false, text: "12:05:09" },
    { time: at(0, 5, 9), clock24h: true, text: "00:05:09" },
    { time: at(13, 0, 0), clock24h: false, text: "01:00:00" },
    { time: at(13, 0, 0), clock24h: true, text: "13:00:00" },
    { time: at(12, 30, 59), clock24h: false, text: "12:30:59" },
    { time: at(23, 59, 1), clock24h: false, text: "11:59:01" },
  ])("the clock at $time with 24 h $clock24h reads $text", ({ time, clock24h, text }) => {
    expect(clockText(time, clock24h)).toBe(text);
  });

  it.each([
    { time: new Date(2027, 0, 3), text: "2027年1月3日  星期日" },
    { time: new Date(2026, 11, 26), text: "2026年12月26日  星期六" },
    { time: new Date(2026, 4, 20), text: "2026年5月20日  星期三" },
  ])("the date $time reads $text", ({ time, text }) => {
    expect(dateText(time)).toBe(text);
  });

  const countdown = (title, date) => (title.trim() && date.trim() ? `距离 ${title.trim()} 还有 5 天` : null);
  const texts = {
    now: at(9, 0, 0),
    stats: { cpuPercent: 37, memPercent: 62 },
    playing: { title: "  夜曲 ", artist: " 某歌手 ", playing: true },
    countdownText: countdown,
  };

  it.each([
    {
      widgets: { showCountdown: true, countdownTitle: "新年", countdownDate: "2027-01-08" },
      line: "距离 新年 还有 5 天",
    },
    { widgets: { showCountdown: true, countdownTitle: " ", countdownDate: "2027-01-08" }, line: "" },
    { widgets: { showCountdown: false, countdownTitle: "新年", countdownDate: "01-08" }, line: "" },
    { widgets: { showSystemStats: true }, line: "CPU 37% · 内存 62%" },
    { widgets: { showSystemStats: true }, stats: { cpuPercent: 0, memPercent: 0 }, line: "CPU 0% · 内存 0%" },
    { widgets: { showMediaCard: true }, line: "♪ 夜曲 — 某歌手" },
    { widgets: { showMediaCard: true }, playing: { title: "夜曲", artist: "", playing: false }, line: "❚❚ 夜曲" },
    {
      widgets: { showMediaCard: true },
      playing: { title: "  ", artist: "某歌手", playing: true },
      line: "♪ 等待系统音乐播放",
    },
    {
      widgets: {
        showCountdown: true,
        countdownTitle: "新年",
        countdownDate: "01-08",
        showSystemStats: true,
        showMediaCard: true,
      },
      line: "距离 新年 还有 5 天   |   CPU 37% · 内存 62%   |   ♪ 夜曲 — 某歌手",
    },
  ])("the info line of $widgets reads '$line'", ({ widgets, line, ...overrides }) => {
    expect(infoLine(widgets, { ...texts, ...overrides })).toBe(line);
  });

  it.each([
    { widgets: { greeting: "   " }, on: false },
    { widgets: { greeting: " 早安 " }, on: true },
    { widgets: { showMediaCard: true }, on: true },
    { widgets: { showClock: false, showSpectrum: false }, on: false },
    { widgets: undefined, on: false },
  ])("widgets $widgets are drawn: $on", ({ widgets, on }) => {
    expect(anyWidgetOn(widgets)).toBe(on);
  });
});
