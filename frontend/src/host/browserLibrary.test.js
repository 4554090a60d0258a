import { describe, expect, it } from "vitest";
import { nextWallpaperIn, randomWallpaperIn } from "./browserLibrary.js";

const library = (...ids) => ids.map((id) => ({ id }));
const one = (monitorId, wallpaperId, fit = "cover") => ({ monitorId, wallpaperId, fit });

// Hands out the given numbers in turn.
function sequence(...values) {
  let i = 0;
  return () => values[i++ % values.length];
}

describe("nextWallpaperIn", () => {
  it.each([
    { name: "empty library", config: { wallpapers: [], assignments: [one("*", "a")] }, expected: null },
    {
      name: "moves the first assignment on and keeps the others",
      config: { wallpapers: library("a", "b", "c"), assignments: [one("*", "b", "contain"), one("DISPLAY-2", "a")] },
      expected: [one("*", "c", "contain"), one("DISPLAY-2", "a")],
    },
    {
      name: "wraps at the end",
      config: { wallpapers: library("a", "b"), assignments: [one("*", "b")] },
      expected: [one("*", "a")],
    },
    {
      name: "a removed item starts again at the first",
      config: { wallpapers: library("a", "b"), assignments: [one("*", "gone")] },
      expected: [one("*", "a")],
    },
    {
      name: "no assignment creates one for every monitor",
      config: { wallpapers: library("a", "b"), assignments: [] },
      expected: [one("*", "a")],
    },
    {
      name: "per monitor moves every assignment",
      config: {
        layout: "perMonitor",
        wallpapers: library("a", "b", "c"),
        assignments: [one("DISPLAY-1", "a"), one("DISPLAY-2", "c"), one("DISPLAY-3", "gone")],
      },
      expected: [one("DISPLAY-1", "b"), one("DISPLAY-2", "a"), one("DISPLAY-3", "a")],
    },
    {
      name: "per-monitor layout with only a shared assignment acts on the first",
      config: { layout: "perMonitor", wallpapers: library("a", "b"), assignments: [one("*", "a"), one("*", "a")] },
      expected: [one("*", "b"), one("*", "a")],
    },
  ])("$name", ({ config, expected }) => {
    const next = nextWallpaperIn(config);
    expect(next === null ? null : next.assignments).toEqual(expected);
  });
});

describe("randomWallpaperIn", () => {
  it("gives null for an empty library", () => {
    expect(randomWallpaperIn({ wallpapers: [], assignments: [] }, () => 0.5)).toBeNull();
  });

  it("re-applies the only item of a one-item library", () => {
    const next = randomWallpaperIn({ wallpapers: library("a"), assignments: [one("*", "a")] }, () => 0.99);
    expect(next.assignments).toEqual([one("*", "a")]);
  });

  it.each([
    { random: 0, expected: "a" },
    { random: 0.5, expected: "c" },
    { random: 0.999, expected: "c" },
  ])("never picks the current item (random $random → $expected)", ({ random, expected }) => {
    const next = randomWallpaperIn({ wallpapers: library("a", "b", "c"), assignments: [one("*", "b")] }, () => random);
    expect(next.assignments).toEqual([one("*", expected)]);
  });

  it("creates a shared assignment when there is none", () => {
    const next = randomWallpaperIn({ wallpapers: library("a", "b"), assignments: [] }, () => 0.7);
    expect(next.assignments).toEqual([one("*", "b")]);
  });

  it("per monitor gives distinct new items while there are enough", () => {
    const config = {
      layout: "perMonitor",
      wallpapers: library("a", "b", "c"),
      assignments: [one("DISPLAY-1", "a"), one("DISPLAY-2", "a")],
    };
    // DISPLAY-1 may take b or c and takes b; DISPLAY-2 may then only take c.
    expect(randomWallpaperIn(config, sequence(0, 0)).assignments).toEqual([
      one("DISPLAY-1", "b"),
      one("DISPLAY-2", "c"),
    ]);
  });

  it("per monitor falls back to any other item, then to any item", () => {
    const config = {
      layout: "perMonitor",
      wallpapers: library("a", "b"),
      assignments: [one("DISPLAY-1", "a"), one("DISPLAY-2", "b"), one("DISPLAY-3", "a")],
    };
    // 1 takes b; 2 must differ from b and takes a; 3 finds nothing new and nothing but b differs.
    expect(randomWallpaperIn(config, sequence(0, 0, 0)).assignments).toEqual([
      one("DISPLAY-1", "b"),
      one("DISPLAY-2", "a"),
      one("DISPLAY-3", "b"),
    ]);
    const single = { layout: "perMonitor", wallpapers: library("a"), assignments: [one("DISPLAY-1", "a")] };
    expect(randomWallpaperIn(single, () => 0.4).assignments).toEqual([one("DISPLAY-1", "a")]);
  });
});
