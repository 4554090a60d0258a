import { describe, expect, it } from "vitest";
import {
  adjustmentsChanged,
  formatBytes,
  formatDuration,
  isAbove2K,
  isLightColour,
  itemGradient,
  joinPath,
  minutesToClock,
  resolutionLabel,
  rgbaFromHex,
} from "./formatters.js";
import { defaultAdjustments } from "./defaultConfig.js";

describe("resolutionLabel and isAbove2K", () => {
  it.each([
    [7680, 4320, "8K", true],
    [4320, 7680, "8K", true],
    [5120, 2880, "5K+", true],
    [3841, 2160, "5K+", true],
    [3840, 2160, "4K", true],
    [2160, 3840, "4K", true],
    [3840, 1600, "4K", true],
    [2560, 1440, "2K", false],
    [2560, 1080, "2K", false],
    [2561, 1080, "2K", true],
    [1920, 1080, "1080P", false],
    [1080, 1920, "1080P", false],
    [1280, 720, "1280×720", false],
    [0, 0, "HD", false],
    [undefined, undefined, "HD", false],
  ])("%s × %s → %s", (w, h, label, above) => {
    expect(resolutionLabel(w, h)).toBe(label);
    expect(isAbove2K(w, h)).toBe(above);
  });
});

describe("time texts", () => {
  it.each([
    [undefined, ""],
    [null, ""],
    [0, ""],
    [-5, ""],
    [400, "0:00"],
    [59_600, "1:00"],
    [61_000, "1:01"],
    [3_725_000, "62:05"],
  ])("formatDuration(%s) = %j", (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });

  it.each([
    [0, "00:00"],
    [59.6, "01:00"],
    [1439, "23:59"],
    [1440, "00:00"],
    [1500, "01:00"],
    [-1, "23:59"],
    [-1441, "23:59"],
  ])("minutesToClock(%s) = %s", (minutes, text) => {
    expect(minutesToClock(minutes)).toBe(text);
  });
});

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1024 * 1024 - 1, "1024.0 KB"],
    [5.25 * 1024 * 1024, "5.3 MB"],
    [1024 ** 3, "1.00 GB"],
    [3.456 * 1024 ** 3, "3.46 GB"],
  ])("%s bytes → %s", (n, text) => {
    expect(formatBytes(n)).toBe(text);
  });
});

describe("joinPath", () => {
  it.each([
    ["", "a.mp4", "a.mp4"],
    ["/home/u/壁纸", "a.mp4", "/home/u/壁纸/a.mp4"],
    ["/home/u/壁纸//", "a.mp4", "/home/u/壁纸/a.mp4"],
    ["C:\\Users\\u\\", "a.mp4", "C:\\Users\\u\\a.mp4"],
    ["/", "a.mp4", "/a.mp4"],
  ])("%j + %j → %j", (dir, name, path) => {
    expect(joinPath(dir, name)).toBe(path);
  });
});

describe("adjustmentsChanged", () => {
  it.each([
    ["none", undefined, false],
    ["neutral", defaultAdjustments, false],
    [
      "within tolerance",
      { ...defaultAdjustments, brightness: 1.009, hueShift: 0.5, zoom: 0.995, offsetX: -0.01 },
      false,
    ],
    ["brightness", { ...defaultAdjustments, brightness: 1.02 }, true],
    ["playback rate", { ...defaultAdjustments, playbackRate: 0.5 }, true],
    ["hue shift", { ...defaultAdjustments, hueShift: -0.6 }, true],
    ["vignette", { ...defaultAdjustments, vignette: 0.02 }, true],
    ["zoom", { ...defaultAdjustments, zoom: 1.2 }, true],
    ["offset", { ...defaultAdjustments, offsetY: 0.05 }, true],
    ["flip", { ...defaultAdjustments, flipV: true }, true],
    ["mute override", { ...defaultAdjustments, muteOverride: false }, true],
    ["volume override", { ...defaultAdjustments, volumeOverride: 0 }, true],
    ["null overrides", { ...defaultAdjustments, muteOverride: null, volumeOverride: null }, false],
    ["partial record", { zoom: 1 }, false],
  ])("%s → %s", (_name, adjustments, changed) => {
    expect(adjustmentsChanged(adjustments)).toBe(changed);
  });
});

describe("colours", () => {
  it.each([
    ["#38bdf8", 0.5, "rgba(56, 189, 248, 0.500)"],
    ["38bdf8", 1, "rgba(56, 189, 248, 1.000)"],
    ["#fff", 2, "rgba(255, 255, 255, 1.000)"],
    ["#000", -1, "rgba(0, 0, 0, 0.000)"],
    ["#12zz56", 0.1234, "rgba(18, 41, 86, 0.123)"],
    ["nonsense", 0.2, "rgba(30, 41, 59, 0.200)"],
    [undefined, 0.2, "rgba(30, 41, 59, 0.200)"],
  ])("rgbaFromHex(%j, %s) = %s", (hex, alpha, text) => {
    expect(rgbaFromHex(hex, alpha)).toBe(text);
  });

  it.each([
    ["#ffffff", true],
    ["#fde68a", true],
    ["#9c9c9c", true],
    ["#9b9b9b", false],
    ["#0f172a", false],
    ["#xyz", false],
  ])("isLightColour(%s) = %s", (hex, light) => {
    expect(isLightColour(hex)).toBe(light);
  });

  it("makes an item's gradient from its shader, its scene or the neutral pair", () => {
    expect(itemGradient({ shader: { colorA: "#a", colorB: "#b", colorC: "#c" } })).toBe(
      "linear-gradient(135deg, #c 0%, #a 55%, #b 100%)",
    );
    expect(itemGradient({ scene: { backgroundColorA: "#1", backgroundColorB: "#2" } })).toBe(
      "linear-gradient(135deg, #1, #2)",
    );
    expect(itemGradient({ kind: "video" })).toBe("linear-gradient(135deg, #0d131f, #172235)");
    expect(itemGradient(undefined)).toBe("linear-gradient(135deg, #0d131f, #172235)");
  });
});
