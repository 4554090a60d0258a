import { describe, expect, it } from "vitest";
import { monitorFacts, monitorMapLayout, shownWallpaperId } from "./monitorMap.js";

const monitor = (id, x, y, w, h, extra = {}) => ({ id, name: id, x, y, w, h, refreshHz: 60, primary: false, ...extra });

describe("monitorMapLayout", () => {
  const cases = [
    { name: "no monitors", monitors: [], box: { width: 520, height: 180, scale: 0.14 }, tiles: [] },
    {
      name: "two side by side fill the width",
      monitors: [monitor("A", 0, 0, 1920, 1080), monitor("B", 1920, 0, 1920, 1080)],
      box: { width: 640, height: 180 },
      tiles: [
        { left: 0, top: 0, width: 320, height: 180 },
        { left: 320, top: 0, width: 320, height: 180 },
      ],
    },
    {
      name: "one wide monitor is bound by the width",
      monitors: [monitor("A", 0, 0, 6400, 1080)],
      box: { width: 640, height: 110 },
      tiles: [{ left: 0, top: 0, width: 640, height: 108 }],
    },
    {
      name: "negative origins start at the smallest x and y; tiny tiles keep their minimum size",
      monitors: [
        monitor("A", -1280, -300, 1280, 1024),
        monitor("B", 0, 0, 3840, 2160),
        monitor("C", 3840, 0, 200, 100),
      ],
      box: { width: 454, height: 210 },
      tiles: [
        { left: 0, top: 0, width: 109, height: 87 },
        { left: 109, top: 26, width: 328, height: 184 },
        { left: 437, top: 26, width: 96, height: 66 },
      ],
    },
    {
      name: "a zero-sized monitor counts an extent of one and the minimum box",
      monitors: [monitor("A", 10, 10, 0, 0)],
      box: { width: 210, height: 210 },
      tiles: [{ left: 0, top: 0, width: 96, height: 66 }],
    },
  ];
  for (const { name, monitors, box, tiles } of cases) {
    it(name, () => {
      const layout = monitorMapLayout(monitors);
      expect(layout.box).toMatchObject(box);
      expect(layout.tiles.map(({ left, top, width, height }) => ({ left, top, width, height }))).toEqual(tiles);
    });
  }
});

describe("shownWallpaperId", () => {
  const config = {
    assignments: [
      { monitorId: "B", wallpaperId: "b-own", fit: "cover" },
      { monitorId: "*", wallpaperId: "shared", fit: "cover" },
    ],
  };
  const status = {
    monitors: [
      { id: "A", wallpaperId: "engine-a" },
      { id: "C", wallpaperId: null },
    ],
  };
  const cases = [
    ["the engine's wallpaper wins", "A", status, "engine-a"],
    ["its own assignment without engine word", "B", status, "b-own"],
    ["the first assignment for it or every monitor", "C", status, "shared"],
    ["no status at all", "D", null, "shared"],
  ];
  for (const [name, id, engine, expected] of cases) {
    it(name, () => expect(shownWallpaperId(id, config, engine)).toBe(expected));
  }
  it("nothing when no assignment applies", () => {
    expect(shownWallpaperId("A", { assignments: [{ monitorId: "B", wallpaperId: "x" }] }, null)).toBeNull();
  });
});

describe("monitorFacts", () => {
  const cases = [
    {
      name: "missing engine state shows 就绪",
      monitor: monitor("A", 0, 0, 1920, 1080, { primary: true }),
      status: null,
      facts: { primary: true, hdr: null, line: "1920×1080 · 60Hz · 就绪" },
    },
    {
      name: "the engine's state and HDR support from the monitor",
      monitor: monitor("A", 0, 0, 2560, 1440, { hdrSupported: true, refreshHz: 144 }),
      status: { monitors: [{ id: "A", state: "播放中" }] },
      facts: { primary: false, hdr: "supported", line: "2560×1440 · 144Hz · 播放中" },
    },
    {
      name: "HDR active as the status says",
      monitor: monitor("A", 0, 0, 100, 100),
      status: { monitors: [{ id: "A", hdrSupported: true, hdrActive: true, state: "" }] },
      facts: { primary: false, hdr: "active", line: "100×100 · 60Hz · 就绪" },
    },
  ];
  for (const { name, monitor: m, status, facts } of cases) {
    it(name, () => expect(monitorFacts(m, status)).toEqual(facts));
  }
});
