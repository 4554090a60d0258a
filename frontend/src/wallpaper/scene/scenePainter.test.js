import { describe, expect, it, vi } from "vitest";
import { callsNamed, createRecordingContext, seededRandom } from "./recordingContext.js";
import { createScenePainter } from "./scenePainter.js";

const baseScene = (extra = {}) => ({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  parallaxStrength: 0.05,
  particles: { kind: "snow", count: 12, speed: 1, size: 1, color: "#e0f2fe", wind: 0.1, audioPulse: true },
  ...extra,
});

function painterFor(scene, deps = {}) {
  const ctx = createRecordingContext();
  const canvas = { clientWidth: 640, clientHeight: 360, getContext: () => ctx };
  const drawBackdrop = vi.fn(() => true);
  const paintFallback = vi.fn();
  const painter = createScenePainter(canvas, scene, {
    random: seededRandom(11),
    now: () => new Date(2027, 0, 3, 9, 0, 0),
    drawBackdrop,
    paintFallback,
    ...deps,
  });
  return { ctx, painter, drawBackdrop, paintFallback };
}

const frame = (extra = {}) => ({
  width: 640,
  height: 360,
  time: 1,
  step: 0.05,
  pixelRatio: 1,
  paused: false,
  pointer: { x: 0.75, y: 0.25 },
  levels: { bands: [], bass: 0.5, mid: 0, treble: 0, active: true },
  stats: { cpuPercent: 0, memPercent: 0 },
  playing: { title: "", artist: "", playing: false },
  ...extra,
});

const flakePositions = (log) => callsNamed(log, "arc").map((entry) => [entry[1], entry[2]]);

describe("scene painter", () => {
  it("keeps particles frozen while paused and moves them otherwise", () => {
    const { ctx, painter } = painterFor(baseScene());
    painter.draw(frame({ paused: true }));
    const spawned = flakePositions(ctx.log);
    expect(spawned).toHaveLength(12);
    ctx.log.length = 0;
    painter.draw(frame({ paused: true, time: 1.5 }));
    expect(flakePositions(ctx.log)).toEqual(spawned);
    ctx.log.length = 0;
    painter.draw(frame({ time: 1.55 }));
    expect(flakePositions(ctx.log)).not.toEqual(spawned);
  });

  it("respawns the particles for a new pixel size, also while paused", () => {
    const { ctx, painter } = painterFor(baseScene());
    painter.draw(frame({ paused: true }));
    ctx.log.length = 0;
    painter.draw(frame({ paused: true, width: 1280, height: 720, step: 0 }));
    const respawned = flakePositions(ctx.log);
    expect(respawned).toHaveLength(12);
    expect(respawned.some(([x]) => x > 700)).toBe(true);
  });

  it.each([{ kind: "none" }, { count: 0 }])("draws no particles with $kind $count", (change) => {
    const { ctx, painter } = painterFor(baseScene({ particles: { ...baseScene().particles, ...change } }));
    painter.draw(frame());
    expect(callsNamed(ctx.log, "arc")).toEqual([]);
  });

  it("hands the backdrop the eased pointer and the bass, and the fallback the pixel offsets", () => {
    const scene = baseScene();
    const { painter, drawBackdrop, paintFallback } = painterFor(scene, { drawBackdrop: vi.fn(() => false) });
    painter.draw(frame());
    const ctxArg = expect.anything();
    expect(paintFallback).toHaveBeenCalledWith(ctxArg, 640, 360, scene, 1, 0.25 * 0.05 * 640, 0.25 * 0.05 * 360, 0.5);
    expect(drawBackdrop).not.toHaveBeenCalled();
  });

  it.each([
    { name: "no parallax", changes: { pointer: null }, mouse: [0.5, 0.5], pulse: 0.5 },
    { name: "no audio", changes: { levels: null }, mouse: [0.75, 0.25], pulse: 0 },
  ])("with $name the backdrop reads $mouse and a pulse of $pulse", ({ changes, mouse, pulse }) => {
    const drawBackdrop = vi.fn(() => true);
    const { painter } = painterFor(baseScene(), { drawBackdrop });
    painter.draw(frame(changes));
    expect(drawBackdrop.mock.calls[0].slice(5)).toEqual([...mouse, pulse]);
  });

  it("shows the backdrop until the photograph has loaded, then the photograph", () => {
    const image = { complete: false, naturalWidth: 0, naturalHeight: 0 };
    const loadImage = vi.fn(() => image);
    const scene = baseScene({ backgroundImage: "https://example.org/p.jpg", particles: { kind: "none" } });
    const { ctx, painter, drawBackdrop } = painterFor(scene, { loadImage });
    expect(loadImage).toHaveBeenCalledWith("https://example.org/p.jpg");
    painter.draw(frame());
    expect(drawBackdrop).toHaveBeenCalledTimes(1);
    Object.assign(image, { complete: true, naturalWidth: 1600, naturalHeight: 900 });
    painter.draw(frame());
    expect(drawBackdrop).toHaveBeenCalledTimes(1);
    expect(callsNamed(ctx.log, "drawImage")[0][1]).toBe(image);
  });

  it("writes the countdown it is given into the info line", () => {
    const countdownText = vi.fn(() => "距离 新年 还有 2 天");
    const widgets = { showCountdown: true, countdownTitle: "新年", countdownDate: "2027-01-05" };
    const { ctx, painter } = painterFor(baseScene({ widgets, particles: { kind: "none" } }), { countdownText });
    painter.draw(frame());
    expect(countdownText).toHaveBeenCalledWith("新年", "2027-01-05", new Date(2027, 0, 3, 9, 0, 0));
    expect(callsNamed(ctx.log, "fillText").map((entry) => entry[1])).toEqual(["距离 新年 还有 2 天"]);
  });

  it("counts down with the schedule's countdown by default", () => {
    const cases = [
      ["2027-01-05", "距离 新年 还有 2 天"],
      ["2027-01-03", "今天是 · 新年"],
      ["2027-01-01", "新年 · 已 2 天"],
    ];
    for (const [countdownDate, expected] of cases) {
      const widgets = { showCountdown: true, countdownTitle: "新年", countdownDate };
      const { ctx, painter } = painterFor(baseScene({ widgets, particles: { kind: "none" } }));
      painter.draw(frame());
      expect(callsNamed(ctx.log, "fillText").map((entry) => entry[1])).toEqual([expected]);
    }
  });

  it("draws nothing without a 2-D context", () => {
    const painter = createScenePainter({ getContext: () => null }, baseScene());
    expect(() => painter.draw(frame())).not.toThrow();
  });
});
