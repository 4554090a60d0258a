import { describe, expect, it } from "vitest";
import { callsNamed, createRecordingContext } from "./recordingContext.js";
import { paintWidgets } from "./sceneWidgets.js";

const noCountdown = () => null;
const frame = (extra = {}) => ({
  W: 1920,
  H: 1080,
  T: 2,
  now: new Date(2027, 0, 3, 0, 5, 9),
  levels: null,
  stats: { cpuPercent: 5, memPercent: 40 },
  playing: { title: "", artist: "", playing: false },
  ...extra,
});

function overlayLog(widgets, extra) {
  const ctx = createRecordingContext();
  paintWidgets(ctx, widgets, frame(extra), noCountdown);
  return ctx.log;
}

function setsOf(log, name) {
  return log.filter((entry) => entry[0] === "set" && entry[1] === name).map((entry) => entry[2]);
}

describe("scene widget overlay", () => {
  it.each([
    { opacity: 0, drawn: 0.92 },
    { opacity: undefined, drawn: 0.92 },
    { opacity: 0.05, drawn: 0.1 },
    { opacity: 0.6, drawn: 0.6 },
    { opacity: 3, drawn: 1 },
  ])("an opacity of $opacity draws at $drawn", ({ opacity, drawn }) => {
    expect(setsOf(overlayLog({ showClock: true, opacity }), "globalAlpha")).toEqual([drawn]);
  });

  it.each([
    { position: "center", x: 960, y: 0.42 * 1080, align: "center" },
    { position: "middle", x: 960, y: 0.42 * 1080, align: "center" },
    { position: "topLeft", x: 0.08 * 1920, y: 0.16 * 1080, align: "left" },
    { position: "topRight", x: 0.92 * 1920, y: 0.16 * 1080, align: "right" },
    { position: "bottomLeft", x: 0.08 * 1920, y: 0.68 * 1080, align: "left" },
    { position: "bottomRight", x: 0.92 * 1920, y: 0.68 * 1080, align: "right" },
  ])("the position $position anchors at ($x, $y) aligned $align", ({ position, x, y, align }) => {
    const log = overlayLog({ showClock: true, clock24h: false, position });
    expect(setsOf(log, "textAlign")).toEqual([align]);
    expect(callsNamed(log, "fillText")).toEqual([["fillText", "12:05:09", x, y]]);
  });

  it("writes the lines downwards with their sizes and advances, then the bars", () => {
    const widgets = {
      showClock: true,
      clock24h: true,
      showDate: true,
      greeting: " 早安 ",
      showMediaCard: true,
      showSpectrum: true,
    };
    const log = overlayLog(widgets);
    const y = 0.42 * 1080;
    expect(callsNamed(log, "fillText")).toEqual([
      ["fillText", "00:05:09", 960, y],
      ["fillText", "2027年1月3日  星期日", 960, y + 0.48 * 96],
      ["fillText", "早安", 960, y + 0.48 * 96 + 1.45 * 28],
      ["fillText", "♪ 等待系统音乐播放", 960, y + 0.48 * 96 + 1.45 * 28 + 1.45 * 24],
    ]);
    expect(setsOf(log, "font")).toEqual([
      '600 96px "Segoe UI Variable", "PingFang SC", sans-serif',
      '500 28px "Microsoft YaHei UI", "PingFang SC", sans-serif',
      '400 24px "Microsoft YaHei UI", "PingFang SC", sans-serif',
      '500 23px "Microsoft YaHei UI", "PingFang SC", sans-serif',
    ]);
    expect(setsOf(log, "shadowBlur")).toEqual([18]);
    const bars = callsNamed(log, "roundRect");
    expect(bars).toHaveLength(16);
    const floor = y + 0.48 * 96 + 1.45 * 28 + 1.45 * 24 + 1.5 * 23 + 58;
    const left = 960 - (16 * 9 + 15 * 7) / 2;
    bars.forEach(([, x, top, width, height], index) => {
      expect(x).toBeCloseTo(left + index * 16, 9);
      expect(width).toBe(9);
      expect(top + height).toBeCloseTo(floor, 9);
      expect(height).toBeCloseTo(Math.max(6, (0.18 + 0.14 * Math.sin(6.2 + 0.55 * index)) * 58), 9);
    });
  });

  it("raises the bars to active audio levels and keeps the idle wave otherwise", () => {
    const bands = Array.from({ length: 16 }, (_, index) => index / 10);
    const heights = (levels) =>
      callsNamed(overlayLog({ showSpectrum: true }, { levels }), "roundRect").map((entry) => entry[4]);
    expect(heights({ bands, active: true })).toEqual(bands.map((level) => Math.max(6, Math.min(1, level) * 58)));
    expect(heights({ bands, active: false })).toEqual(heights(null));
    expect(heights({ bands: [0.5], active: true }).slice(0, 2)).toEqual([29, 6]);
  });

  it("draws nothing when only a blank greeting is set", () => {
    expect(overlayLog({ greeting: "   " })).toEqual([]);
    expect(overlayLog(undefined)).toEqual([]);
  });
});
