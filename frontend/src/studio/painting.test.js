import { describe, expect, it } from "vitest";
import { ERASER, MAX_REGIONS, paintAt, pointerFraction } from "./painting.js";

const BOX = { left: 100, top: 50, width: 400, height: 200 };

describe("pointerFraction", () => {
  it.each([
    ["the middle", BOX, 300, 150, { x: 0.5, y: 0.5 }],
    ["left of and above the box", BOX, 0, 0, { x: 0.02, y: 0.02 }],
    ["past the far corner", BOX, 900, 900, { x: 0.98, y: 0.98 }],
    ["a box without width", { ...BOX, width: 0 }, 300, 150, null],
    ["a box without height", { ...BOX, height: 0 }, 300, 150, null],
    ["no box", null, 300, 150, null],
  ])("%s", (_, rect, x, y, expected) => {
    expect(pointerFraction(rect, x, y)).toEqual(expected);
  });
});

const region = (x, y, effect = "waterRipple", radius = 0.11) => ({ x, y, radius, effect, strength: 1 });
const motion = (regions, enabled = true) => ({ enabled, speed: 1, strength: 1, regions });

describe("paintAt", () => {
  it.each([
    [
      "appends a rounded region and enables photo motion",
      motion([], false),
      { x: 0.123456, y: 0.98765 },
      "windSway",
      0.1234,
      motion([region(0.123, 0.988, "windSway", 0.123)]),
    ],
    [
      "a touch close to a region of the same effect adds nothing",
      motion([region(0.5, 0.5)]),
      { x: 0.54, y: 0.5 },
      "waterRipple",
      0.11,
      "unchanged",
    ],
    [
      "the same spot with another effect adds a region",
      motion([region(0.5, 0.5)]),
      { x: 0.5, y: 0.5 },
      "breathingGlow",
      0.11,
      motion([region(0.5, 0.5), region(0.5, 0.5, "breathingGlow")]),
    ],
    [
      "just past the spacing of the same effect adds a region",
      motion([region(0.5, 0.5)]),
      { x: 0.55, y: 0.5 },
      "waterRipple",
      0.11,
      motion([region(0.5, 0.5), region(0.55, 0.5)]),
    ],
    [
      "the eraser removes regions within its reach",
      motion([region(0.5, 0.5), region(0.58, 0.5), region(0.9, 0.9)]),
      { x: 0.5, y: 0.5 },
      ERASER,
      0.11,
      motion([region(0.9, 0.9)]),
    ],
    [
      "the eraser reaches a large region through the region's own radius",
      motion([region(0.5, 0.5, "depthFloat", 0.28)]),
      { x: 0.72, y: 0.5 },
      ERASER,
      0.04,
      motion([]),
    ],
    [
      "the eraser leaves a region outside both radii",
      motion([region(0.5, 0.5, "depthFloat", 0.2)]),
      { x: 0.75, y: 0.5 },
      ERASER,
      0.04,
      "unchanged",
    ],
  ])("%s", (_, before, point, brush, radius, expected) => {
    const after = paintAt(before, point, brush, radius);
    if (expected === "unchanged") expect(after).toBe(before);
    else expect(after).toEqual(expected);
  });

  it("keeps the last 16 regions: the 17th drops the first", () => {
    let current = motion([]);
    for (let i = 0; i <= MAX_REGIONS; i++)
      current = paintAt(current, { x: 0.05 + i * 0.05, y: 0.5 }, "waterRipple", 0.04);
    expect(current.regions).toHaveLength(MAX_REGIONS);
    expect(current.regions[0].x).toBe(0.1);
    expect(current.regions.at(-1).x).toBe(0.85);
  });

  it("starts from the default photo motion when the scene has none", () => {
    expect(paintAt(undefined, { x: 0.3, y: 0.4 }, "waterRipple", 0.11)).toEqual(motion([region(0.3, 0.4)]));
  });
});
