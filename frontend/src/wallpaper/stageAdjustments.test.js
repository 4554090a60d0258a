import { describe, expect, it } from "vitest";
import {
  colorFilter,
  effectiveAdjustments,
  effectiveMute,
  effectiveVolume,
  geometryTransform,
  playbackRateOf,
  vignetteBackground,
} from "./stageAdjustments.js";

const adjusted = (values) => effectiveAdjustments(values);

describe("effective adjustments", () => {
  it("lays the item's keys over the neutral values one by one", () => {
    const merged = adjusted({ brightness: 1.2, flipV: true, muteOverride: false });
    expect(merged).toMatchObject({
      brightness: 1.2,
      contrast: 1,
      zoom: 1,
      flipH: false,
      flipV: true,
      muteOverride: false,
    });
    expect(adjusted(undefined)).toMatchObject({ playbackRate: 1, hueShift: 0, vignette: 0 });
    expect(adjusted({ zoom: null }).zoom).toBe(1);
  });

  it.each([
    { playbackRate: 0, rate: 1 },
    { playbackRate: undefined, rate: 1 },
    { playbackRate: 0.1, rate: 0.25 },
    { playbackRate: 4, rate: 2 },
    { playbackRate: 1.5, rate: 1.5 },
  ])("plays a playbackRate of $playbackRate at $rate", ({ playbackRate, rate }) => {
    expect(playbackRateOf(adjusted({ playbackRate }))).toBe(rate);
  });

  it.each([
    { overrides: {}, muted: true, volume: 0.5, mute: true, level: 0.5 },
    { overrides: { muteOverride: false }, muted: true, volume: 0.5, mute: false, level: 0.5 },
    { overrides: { muteOverride: true }, muted: false, volume: 0.5, mute: true, level: 0.5 },
    { overrides: { volumeOverride: 2 }, muted: false, volume: 0.5, mute: false, level: 1 },
    { overrides: { volumeOverride: 0.2 }, muted: false, volume: 0.9, mute: false, level: 0.2 },
    { overrides: {}, muted: false, volume: -1, mute: false, level: 0 },
  ])("sound with $overrides, muted=$muted, volume=$volume", ({ overrides, muted, volume, mute, level }) => {
    const values = adjusted(overrides);
    expect(effectiveMute(values, muted)).toBe(mute);
    expect(effectiveVolume(values, volume)).toBe(level);
  });
});

describe("colour filter", () => {
  it.each([
    { values: {}, filter: undefined },
    { values: { brightness: 1.004 }, filter: undefined },
    { values: { brightness: 1.006 }, filter: "brightness(1.006)" },
    { values: { hueShift: 0.5 }, filter: undefined },
    { values: { hueShift: 0.6 }, filter: "hue-rotate(0.6deg)" },
    { values: { hueShift: -90 }, filter: "hue-rotate(-90.0deg)" },
    { values: { saturation: 0 }, filter: "saturate(0.000)" },
    { values: { brightness: 3, contrast: 0.5 }, filter: "brightness(3.000) contrast(0.500)" },
    {
      values: { hueShift: 12.34, saturation: 1.2, contrast: 1.1, brightness: 0.9 },
      filter: "brightness(0.900) contrast(1.100) saturate(1.200) hue-rotate(12.3deg)",
    },
  ])("$values gives $filter", ({ values, filter }) => {
    expect(colorFilter(adjusted(values))).toBe(filter);
  });
});

describe("geometry transform", () => {
  it.each([
    { values: {}, transform: undefined },
    { values: { zoom: 0.5 }, transform: undefined },
    { values: { zoom: 1.004, offsetX: 0.001, offsetY: -0.001 }, transform: undefined },
    { values: { zoom: 3 }, transform: "translate(0.00%, 0.00%) scale(2.500, 2.500)" },
    { values: { flipH: true }, transform: "translate(0.00%, 0.00%) scale(-1.000, 1.000)" },
    { values: { flipV: true, zoom: 1.5 }, transform: "translate(0.00%, 0.00%) scale(1.500, -1.500)" },
    { values: { offsetX: 0.25, offsetY: -0.8 }, transform: "translate(25.00%, -50.00%) scale(1.000, 1.000)" },
    { values: { offsetY: 0.003 }, transform: "translate(0.00%, 0.30%) scale(1.000, 1.000)" },
  ])("$values gives $transform", ({ values, transform }) => {
    expect(geometryTransform(adjusted(values))).toBe(transform);
  });
});

describe("vignette", () => {
  it.each([
    { vignette: 0, edge: null },
    { vignette: 0.005, edge: null },
    { vignette: 0.5, edge: "0.525" },
    { vignette: 1, edge: "0.920" },
  ])("strength $vignette has edge opacity $edge", ({ vignette, edge }) => {
    const background = vignetteBackground(adjusted({ vignette }));
    if (edge === null) expect(background).toBeUndefined();
    else expect(background).toBe(`radial-gradient(circle, rgba(0, 0, 0, 0) 38%, rgba(0, 0, 0, ${edge}) 100%)`);
  });
});
