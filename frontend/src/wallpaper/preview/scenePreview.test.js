import { describe, expect, it, vi } from "vitest";
import { callsNamed, createRecordingContext } from "../scene/recordingContext.js";
import { createScenePreview, sprinkleCount } from "./scenePreview.js";

function previewWith({ backdrop = true, context = true, toDataURL = () => "data:image/jpeg;base64,AAAA" } = {}) {
  const ctx = createRecordingContext();
  const canvas = { getContext: vi.fn(() => (context ? ctx : null)), toDataURL: vi.fn(toDataURL) };
  const drawBackdrop = vi.fn(() => backdrop);
  const paintFallback = vi.fn();
  const render = createScenePreview({ createCanvas: () => canvas, drawBackdrop, paintFallback });
  return { render, ctx, canvas, drawBackdrop, paintFallback };
}

const scene = (particles = {}, widgets = {}) => ({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  particles: { kind: "fireflies", count: 90, size: 1, color: "#fde68a", ...particles },
  widgets: { showClock: false, ...widgets },
});

const texts = (log) => callsNamed(log, "fillText").map(([, text, x, y]) => [text, x, y]);
const fonts = (log) => log.filter(([what, name]) => what === "set" && name === "font").map((entry) => entry[2]);

describe("scene preview", () => {
  it("draws the backdrop at the still time, pointer and level and reads a JPEG", () => {
    const { render, canvas, drawBackdrop, paintFallback, ctx } = previewWith();
    const settings = scene();
    expect(render(settings)).toBe("data:image/jpeg;base64,AAAA");
    expect([canvas.width, canvas.height]).toEqual([480, 270]);
    const [drawnOn, ...backdropArgs] = drawBackdrop.mock.calls[0];
    expect(drawnOn).toBe(ctx);
    expect(backdropArgs).toEqual([480, 270, settings, 14.2, 0.52, 0.52, 0.18]);
    expect(paintFallback).not.toHaveBeenCalled();
    expect(canvas.toDataURL).toHaveBeenCalledWith("image/jpeg", 0.88);
  });

  it("paints the 2-D landscape without offsets when the backdrop fails", () => {
    const { render, paintFallback, ctx } = previewWith({ backdrop: false });
    const settings = scene();
    render(settings);
    const [paintedOn, ...fallbackArgs] = paintFallback.mock.calls[0];
    expect(paintedOn).toBe(ctx);
    expect(fallbackArgs).toEqual([480, 270, settings, 14.2, 0, 0, 0.18]);
  });

  it.each([
    [undefined, 52],
    [0, 52],
    [10, 18],
    [100, 58],
    [124, 72],
    [400, 72],
  ])("sprinkles for a count of %s %i particles", (count, expected) => {
    expect(sprinkleCount({ count })).toBe(expected);
  });

  it("shows dots in the particle colour for the kind none, the same on every preview", () => {
    const first = previewWith();
    first.render(scene({ kind: "none", color: "#ff00aa", count: 40 }));
    const dots = callsNamed(first.ctx.log, "arc");
    expect(dots).toHaveLength(23);
    const fills = first.ctx.log.filter(([what, name]) => what === "set" && name === "fillStyle");
    expect(fills.filter((entry) => entry[2] === "#ff00aa")).toHaveLength(23);
    for (const [, x, y, radius] of dots) {
      expect(x).toBeGreaterThanOrEqual(0);
      expect(x).toBeLessThan(480);
      expect(y).toBeLessThan(0.92 * 270);
      expect(radius).toBeGreaterThan(0);
    }
    const second = previewWith();
    second.render(scene({ kind: "none", color: "#ff00aa", count: 40 }));
    expect(second.ctx.log).toEqual(first.ctx.log);
  });

  it("keeps stars in the upper part and reflects fireflies near the ground", () => {
    const stars = previewWith();
    stars.render(scene({ kind: "stars", count: 124 }));
    const starDots = callsNamed(stars.ctx.log, "arc");
    expect(starDots).toHaveLength(72);
    expect(Math.max(...starDots.map((dot) => dot[2]))).toBeLessThan(0.68 * 270);

    const fireflies = previewWith();
    fireflies.render(scene({ kind: "fireflies", count: 124, size: 2 }));
    const glows = callsNamed(fireflies.ctx.log, "createRadialGradient");
    const reflections = callsNamed(fireflies.ctx.log, "scale");
    expect(glows.length).toBe(72 + reflections.length);
    expect(reflections.length).toBeGreaterThan(0);
    expect(reflections.every(([, x, y]) => x === 1 && y === 0.9 / 2.2)).toBe(true);
  });

  it("draws sakura as petals in the configured colour", () => {
    const { render, ctx } = previewWith();
    render(scene({ kind: "sakura", color: "#fbcfe8", count: 30 }));
    expect(callsNamed(ctx.log, "bezierCurveTo")).toHaveLength(2 * 18);
    const fill = ctx.log.find(([what, name, value]) => what === "set" && name === "fillStyle" && value.gradient);
    expect(fill[2].stops).toEqual([
      [0, "#fff1f6"],
      [0.55, "#fbcfe8"],
      [1, "rgba(244, 114, 182, 0.78)"],
    ]);
  });

  it.each([
    ["no clock", { showClock: false, greeting: "你好" }, [], []],
    ["the clock alone", { showClock: true }, [["20:48", 240, 0.48 * 270]], ["300 36px"]],
    [
      "the clock and a greeting cut to 18 characters",
      { showClock: true, greeting: "  早安，今天也要元气满满地度过美好的一天哦！  ", showSystemStats: true },
      [
        ["20:48", 240, 0.48 * 270],
        ["早安，今天也要元气满满地度过美好的一", 240, 0.59 * 270],
      ],
      ["300 36px", "400 11px"],
    ],
    [
      "the clock and the system line",
      { showClock: true, greeting: "  ", showSystemStats: true },
      [
        ["20:48", 240, 0.48 * 270],
        ["CPU 12% · 内存 42%", 240, 0.59 * 270],
      ],
      ["300 36px", "500 10px"],
    ],
  ])("shows %s as the widget sample", (_name, widgets, expectedTexts, expectedFonts) => {
    const { render, ctx } = previewWith();
    render(scene({ kind: "none" }, widgets));
    expect(texts(ctx.log)).toEqual(expectedTexts);
    expect(fonts(ctx.log).map((font) => font.split(" ").slice(0, 2).join(" "))).toEqual(expectedFonts);
  });

  it.each([
    ["without a 2-D context", { context: false }],
    [
      "when the canvas cannot be read",
      {
        toDataURL: () => {
          throw new Error("SecurityError");
        },
      },
    ],
  ])("gives nothing %s", (_name, options) => {
    expect(previewWith(options).render(scene())).toBeNull();
  });
});
