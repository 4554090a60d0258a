import { describe, expect, it } from "vitest";
import {
  canvasPixelSize,
  easePointer,
  frameIntervalMs,
  frameStepSeconds,
  isFrameDue,
  pointerTarget,
} from "./frameTiming.js";

describe("frame interval", () => {
  it.each([
    { fpsCap: 0, fps: 60 },
    { fpsCap: undefined, fps: 60 },
    { fpsCap: 5, fps: 10 },
    { fpsCap: 240, fps: 120 },
    { fpsCap: 30, fps: 30 },
  ])("a cap of $fpsCap draws at most $fps frames per second", ({ fpsCap, fps }) => {
    expect(frameIntervalMs(fpsCap)).toBeCloseTo(1000 / fps, 9);
  });

  it("draws every second refresh of a 60 Hz display under a cap of 30", () => {
    const interval = frameIntervalMs(30);
    let last = 0;
    const drawn = [];
    for (let refresh = 1; refresh <= 8; refresh += 1) {
      const now = refresh * (1000 / 60);
      if (isFrameDue(now - last, interval)) {
        drawn.push(refresh);
        last = now;
      }
    }
    expect(drawn).toEqual([2, 4, 6, 8]);
    expect(isFrameDue(29.9, interval)).toBe(false);
    expect(isFrameDue(30.01, interval)).toBe(true);
  });
});

describe("frame step", () => {
  it.each([
    { elapsedMs: 1000, cap: 0.1, rate: 1, step: 0.1 },
    { elapsedMs: 1000, cap: 0.1, rate: 2, step: 0.2 },
    { elapsedMs: 1000, cap: 0.06, rate: 0.5, step: 0.03 },
    { elapsedMs: 16, cap: 0.1, rate: 1, step: 0.016 },
    { elapsedMs: -5, cap: 0.1, rate: 1, step: 0 },
  ])("$elapsedMs ms with cap $cap and rate $rate steps $step s", ({ elapsedMs, cap, rate, step }) => {
    expect(frameStepSeconds(elapsedMs, cap, rate)).toBeCloseTo(step, 9);
  });
});

describe("canvas pixel size", () => {
  it.each([
    { size: [640, 360], ratio: 1, pixels: [640, 360] },
    { size: [640, 360], ratio: 3, pixels: [1280, 720] },
    { size: [100.7, 50.2], ratio: 1.5, pixels: [151, 75] },
    { size: [0.2, 0], ratio: 1, pixels: [1, 1] },
    { size: [300, 200], ratio: undefined, pixels: [300, 200] },
  ])("$size at ratio $ratio is $pixels", ({ size, ratio, pixels }) => {
    expect(canvasPixelSize(size[0], size[1], ratio)).toEqual({ width: pixels[0], height: pixels[1] });
  });
});

describe("pointer", () => {
  it("eases 8 % of the remaining way per frame", () => {
    const pointer = { x: 0.5, y: 0.5, tx: 1, ty: 0 };
    easePointer(pointer);
    expect(pointer.x).toBeCloseTo(0.54, 9);
    expect(pointer.y).toBeCloseTo(0.46, 9);
  });

  it.each([
    { at: [0, 0], size: [800, 600], target: { tx: 0, ty: 1 } },
    { at: [400, 450], size: [800, 600], target: { tx: 0.5, ty: 0.25 } },
    { at: [900, -10], size: [800, 600], target: { tx: 1, ty: 1 } },
    { at: [5, 5], size: [0, 0], target: { tx: 1, ty: 0 } },
  ])("a move to $at in a $size window targets $target", ({ at, size, target }) => {
    expect(pointerTarget(at[0], at[1], size[0], size[1])).toEqual(target);
  });
});
