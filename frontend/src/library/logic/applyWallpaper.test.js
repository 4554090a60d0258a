import { describe, expect, it } from "vitest";
import { needsMonitorChoice, withItemApplied } from "./applyWallpaper.js";

const now = "2026-05-01T10:00:00.000Z";
const item = { id: "w2", title: "海" };
const library = [
  { id: "w1", title: "山" },
  { id: "w2", title: "海" },
];
const config = (layout, assignments) => ({ layout, assignments, wallpapers: library });

describe("withItemApplied", () => {
  it.each([
    {
      name: "clone writes the single * assignment even for a named monitor",
      config: config("clone", [{ monitorId: "M1", wallpaperId: "w1", fit: "contain" }]),
      monitor: "M2",
      assignments: [{ monitorId: "*", wallpaperId: "w2", fit: "contain" }],
    },
    {
      name: "span does the same",
      config: config("span", []),
      monitor: "M1",
      assignments: [{ monitorId: "*", wallpaperId: "w2", fit: "cover" }],
    },
    {
      name: "per monitor with * replaces every assignment",
      config: config("perMonitor", [
        { monitorId: "M1", wallpaperId: "w1", fit: "stretch" },
        { monitorId: "M2", wallpaperId: "w1", fit: "cover" },
      ]),
      monitor: "*",
      assignments: [{ monitorId: "*", wallpaperId: "w2", fit: "stretch" }],
    },
    {
      name: "per monitor changes that monitor's assignment only",
      config: config("perMonitor", [
        { monitorId: "M1", wallpaperId: "w1", fit: "stretch" },
        { monitorId: "M2", wallpaperId: "w1", fit: "center" },
      ]),
      monitor: "M2",
      assignments: [
        { monitorId: "M1", wallpaperId: "w1", fit: "stretch" },
        { monitorId: "M2", wallpaperId: "w2", fit: "center" },
      ],
    },
    {
      name: "per monitor appends a monitor without one, with the first fit",
      config: config("perMonitor", [{ monitorId: "M1", wallpaperId: "w1", fit: "contain" }]),
      monitor: "M3",
      assignments: [
        { monitorId: "M1", wallpaperId: "w1", fit: "contain" },
        { monitorId: "M3", wallpaperId: "w2", fit: "contain" },
      ],
    },
  ])("$name", ({ config: before, monitor, assignments }) => {
    const after = withItemApplied(before, item, monitor, now);
    expect(after.assignments).toEqual(assignments);
    expect(after.wallpapers).toEqual([
      { id: "w1", title: "山" },
      { ...item, lastUsedAt: now },
    ]);
    expect(after.layout).toBe(before.layout);
  });
});

describe("needsMonitorChoice", () => {
  const two = [{ id: "M1" }, { id: "M2" }];
  it.each([
    { layout: "perMonitor", monitors: two, asks: true },
    { layout: "perMonitor", monitors: [{ id: "M1" }], asks: false },
    { layout: "clone", monitors: two, asks: false },
    { layout: "span", monitors: two, asks: false },
  ])("$layout with $monitors.length monitor(s): $asks", ({ layout, monitors, asks }) => {
    expect(needsMonitorChoice({ layout }, monitors)).toBe(asks);
  });
});
