import { describe, expect, it } from "vitest";
import { playbackPageFor } from "./playbackPages.js";
import { clockTexts, createPointerAnchor, screensaverItemOf } from "./screensaverRules.js";
import { createSurfaceIntake, isForMonitor, widgetFlagsOf } from "./surfaceIntake.js";

describe("page choice", () => {
  it.each([
    { search: "?mode=wallpaper&monitor=DISPLAY-2", choice: { page: "wallpaper", monitorId: "DISPLAY-2" } },
    { search: "?mode=wallpaper", choice: { page: "wallpaper", monitorId: "DISPLAY-1" } },
    { search: "?mode=wallpaper&monitor=", choice: { page: "wallpaper", monitorId: "DISPLAY-1" } },
    { search: "?mode=screensaver&monitor=DISPLAY-2", choice: { page: "screensaver" } },
    { search: "?mode=settings", choice: { page: "main" } },
    { search: "?monitor=DISPLAY-1", choice: { page: "main" } },
    { search: "", choice: { page: "main" } },
  ])("'$search' shows $choice", ({ search, choice }) => {
    expect(playbackPageFor(search)).toEqual(choice);
  });
});

describe("surface intake", () => {
  it("takes a state once, refuses missing ones and takes a changed one", () => {
    const take = createSurfaceIntake();
    const state = { monitorId: "DISPLAY-1", item: { id: "a" }, paused: false };
    expect(take(null)).toBe(false);
    expect(take(undefined)).toBe(false);
    expect(take(state)).toBe(true);
    expect(take({ ...state })).toBe(false);
    expect(take({ ...state, paused: true })).toBe(true);
    expect(take(state)).toBe(true);
  });

  it.each([
    { payload: { monitorId: "DISPLAY-1" }, taken: true },
    { payload: { monitorId: "DISPLAY-2" }, taken: false },
    { payload: { monitorId: "" }, taken: true },
    { payload: {}, taken: true },
    { payload: null, taken: true },
  ])("the page of DISPLAY-1 takes $payload: $taken", ({ payload, taken }) => {
    expect(isForMonitor(payload, "DISPLAY-1")).toBe(taken);
  });

  it.each([
    { item: null, flags: { showSystemStats: false, showMediaCard: false } },
    { item: { kind: "video" }, flags: { showSystemStats: false, showMediaCard: false } },
    { item: { scene: { widgets: { showSystemStats: true } } }, flags: { showSystemStats: true, showMediaCard: false } },
    {
      item: { scene: { widgets: { showMediaCard: true, showSystemStats: "yes" } } },
      flags: { showSystemStats: false, showMediaCard: true },
    },
  ])("widget flags of $item", ({ item, flags }) => {
    expect(widgetFlagsOf(item)).toEqual(flags);
  });
});

describe("screensaver rules", () => {
  const first = { id: "first" };
  const second = { id: "second" };
  it.each([
    { config: { assignments: [{ wallpaperId: "second" }], wallpapers: [first, second] }, item: second },
    { config: { assignments: [], wallpapers: [first, second] }, item: first },
    { config: { assignments: [{ wallpaperId: "gone" }], wallpapers: [first, second] }, item: first },
    { config: { assignments: [{ wallpaperId: "first" }], wallpapers: [] }, item: null },
    { config: {}, item: null },
    { config: null, item: null },
  ])("plays $item.id for $config", ({ config, item }) => {
    expect(screensaverItemOf(config)).toBe(item);
  });

  it.each([
    { to: [114, 100], closes: false },
    { to: [100, 86], closes: false },
    { to: [115, 100], closes: true },
    { to: [110, 111], closes: true },
  ])("a pointer moving from (100, 100) to $to closes: $closes", ({ to, closes }) => {
    const moved = createPointerAnchor();
    expect(moved(100, 100)).toBe(false);
    expect(moved(to[0], to[1])).toBe(closes);
  });

  it("measures every move from the first position, which never moves", () => {
    const moved = createPointerAnchor();
    moved(0, 0);
    expect(moved(10, 0)).toBe(false);
    expect(moved(14, 0)).toBe(false);
    expect(moved(15, 0)).toBe(true);
  });

  it.each([
    { date: new Date(2026, 2, 7, 9, 5), time: "09:05", text: "2026年3月7日 · Lumiframe 屏保" },
    { date: new Date(2026, 11, 31, 23, 59), time: "23:59", text: "2026年12月31日 · Lumiframe 屏保" },
    { date: new Date(2027, 0, 1, 0, 0), time: "00:00", text: "2027年1月1日 · Lumiframe 屏保" },
  ])("the clock at $time", ({ date, time, text }) => {
    expect(clockTexts(date)).toEqual({ time, date: text });
  });
});
