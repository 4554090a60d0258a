import { describe, expect, it } from "vitest";
import { ridgeSegments } from "./fallbackLand.js";
import { mulberry32 } from "./fallbackNoise.js";
import { callsNamed, createRecordingContext } from "./recordingContext.js";
import { paintSceneFallback } from "./sceneFallback.js";

const scene = (kind, extra = {}) => ({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  particles: { kind, color: "#fde68a" },
  ...extra,
});

function fallbackLog(W, H, config, T, px = 0, py = 0, L = 0) {
  const ctx = createRecordingContext();
  paintSceneFallback(ctx, W, H, config, T, px, py, L);
  return ctx.log;
}

describe("2-D scene backdrop", () => {
  it("paints the same picture for the same time, stars and all, and a different one later", () => {
    for (const kind of ["fireflies", "sakura", "stars", "embers"]) {
      const first = fallbackLog(640, 360, scene(kind), 12.5, 4, -3, 0.4);
      expect(fallbackLog(640, 360, scene(kind), 12.5, 4, -3, 0.4)).toEqual(first);
      expect(fallbackLog(640, 360, scene(kind), 13.5, 4, -3, 0.4)).not.toEqual(first);
    }
  });

  it.each([
    { W: 300, segments: 84 },
    { W: 600, segments: 100 },
    { W: 1203, segments: 200 },
    { W: 3000, segments: 200 },
  ])("a canvas $W wide draws ridges of $segments segments", ({ W, segments }) => {
    expect(ridgeSegments(W)).toBe(segments);
    // Snow has neither a tree line nor a meteor: every line of the picture is a ridge's.
    const lines = callsNamed(fallbackLog(W, 300, scene("snow"), 1), "lineTo");
    expect(lines).toHaveLength(3 * (segments + 2));
    expect(lines[segments + 1]).toEqual(["lineTo", W, expect.any(Number)]);
  });

  it.each([
    { kind: "sakura", lowSky: "#3b214f", stars: 85 },
    { kind: "embers", lowSky: "#3a1b1e", stars: 85 },
    { kind: "stars", lowSky: "#1c3354", stars: 135 },
    { kind: "rain", lowSky: "#1c3354", stars: 85 },
  ])("the $kind mood fades the sky to $lowSky behind $stars stars", ({ kind, lowSky, stars }) => {
    const log = fallbackLog(800, 450, scene(kind), 2);
    const sky = log.find((entry) => entry[0] === "set" && entry[1] === "fillStyle")[2];
    expect(sky.args).toEqual([0, 0, 0, 0.75 * 450]);
    expect(sky.stops).toEqual([
      [0, "#081226"],
      [0.58, "#172d4f"],
      [1, lowSky],
    ]);
    const starColours = new Set(["#e0f2fe", "#fef3c7", "#f8fafc"]);
    const starFills = log.filter(
      (entry) => entry[0] === "set" && entry[1] === "fillStyle" && starColours.has(entry[2]),
    );
    expect(starFills).toHaveLength(stars);
  });

  it("reseeds its generator on every call", () => {
    const random = mulberry32(20261213);
    const expected = [random(), random(), random(), random()];
    const log = fallbackLog(1000, 500, scene("fireflies"), 0);
    const firstStar = callsNamed(log, "arc").find((entry) => entry[3] < 2);
    const b = 0.75 * 500;
    expect(firstStar[1]).toBeCloseTo((((expected[0] * 1.15 * 1000 - 75) % 1000) + 1000) % 1000, 9);
    expect(firstStar[2]).toBeCloseTo(expected[1] * 0.84 * b, 9);
  });

  it("moves the ground line and the meteor with the pointer and the time", () => {
    const still = fallbackLog(800, 450, scene("stars"), 1);
    const meteorStrokes = callsNamed(still, "stroke");
    expect(meteorStrokes).toHaveLength(1);
    const late = fallbackLog(800, 450, scene("stars"), 2);
    expect(callsNamed(late, "stroke")).toHaveLength(0);
    const lowered = fallbackLog(800, 450, scene("stars"), 2, 0, 20);
    const lake = (log) =>
      log.find((entry) => entry[0] === "fillRect" && entry[2] > 0 && Math.abs(entry[2] + entry[4] - 450) < 1e-9);
    expect(lake(late)[2]).toBeCloseTo(337.5, 9);
    expect(lake(lowered)[2]).toBeCloseTo(344.5, 9);
  });
});
