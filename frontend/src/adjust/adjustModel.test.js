import { describe, expect, it } from "vitest";
import { defaultAdjustments } from "../model/adjustments.js";
import {
  ADJUST_SLIDERS,
  audioPolicyOf,
  initialAdjustments,
  resetAdjustments,
  sliderValue,
  withAudioPolicy,
  withItemAdjustments,
  withPreset,
} from "./adjustModel.js";

const run = (values, ...steps) => steps.reduce((current, step) => step(current), values);

describe("initialAdjustments", () => {
  it("an item without stored values opens at the complete defaults", () => {
    expect(initialAdjustments({ id: "a" })).toEqual(defaultAdjustments);
  });
  it("stored values override key by key", () => {
    expect(initialAdjustments({ adjustments: { brightness: 1.2, muteOverride: true } })).toEqual({
      ...defaultAdjustments,
      brightness: 1.2,
      muteOverride: true,
    });
  });
});

describe("presets, reset and the audio policy", () => {
  const start = { ...defaultAdjustments, hueShift: 40, muteOverride: false, volumeOverride: 0.3 };
  it.each([
    [
      "mono then slow keep both",
      [(v) => withPreset(v, "presetMono"), (v) => withPreset(v, "presetSlow")],
      { saturation: 0, playbackRate: 0.5, hueShift: 40 },
    ],
    [
      "eyecare sets its four values",
      [(v) => withPreset(v, "presetEyecare")],
      { brightness: 0.78, contrast: 1.06, saturation: 0.92, vignette: 0.35 },
    ],
    [
      "cinema sets its four values",
      [(v) => withPreset(v, "presetCinema")],
      { brightness: 0.94, contrast: 1.18, saturation: 1.24, vignette: 0.28 },
    ],
    [
      "original keeps the overrides",
      [(v) => withPreset(v, "presetOriginal")],
      { ...defaultAdjustments, muteOverride: false, volumeOverride: 0.3 },
    ],
    ["an unknown preset changes nothing", [(v) => withPreset(v, "presetNone")], start],
  ])("%s", (_, steps, expected) => {
    expect(run(start, ...steps)).toMatchObject(expected);
  });

  it("reset removes the overrides", () => {
    expect(resetAdjustments()).toEqual(defaultAdjustments);
    expect(resetAdjustments()).not.toHaveProperty("muteOverride");
  });

  it.each([
    ["global removes both overrides", start, "global", { ...defaultAdjustments, hueShift: 40 }],
    ["mute sets the mute override", start, "mute", { ...start, muteOverride: true }],
    ["custom keeps a stored volume", { ...start, muteOverride: true }, "custom", { ...start, muteOverride: false }],
    [
      "custom proposes 0.6 without one",
      defaultAdjustments,
      "custom",
      { ...defaultAdjustments, muteOverride: false, volumeOverride: 0.6 },
    ],
  ])("%s", (_, values, policy, expected) => {
    expect(withAudioPolicy(values, policy)).toEqual(expected);
    expect(audioPolicyOf(withAudioPolicy(values, policy))).toBe(policy);
  });

  it("custom, global and custom again proposes 0.6 again", () => {
    const values = run(
      { ...defaultAdjustments, muteOverride: false, volumeOverride: 0.25 },
      (v) => withAudioPolicy(v, "global"),
      (v) => withAudioPolicy(v, "custom"),
    );
    expect(values.volumeOverride).toBe(0.6);
  });
});

describe("sliders", () => {
  const slider = (key) => ADJUST_SLIDERS.find((entry) => entry.key === key);
  it.each([
    ["playbackRate", 0.5, "0.50x"],
    ["brightness", 1.26, "126%"],
    ["saturation", 0, "0%"],
    ["hueShift", -36.4, "-36°"],
    ["offsetX", -0.25, "-25%"],
    ["zoom", 2.5, "250%"],
  ])("%s %d shows %s", (key, value, shown) => {
    expect(slider(key).shown(value)).toBe(shown);
  });

  it.each([
    ["zoom", {}, 1],
    ["offsetY", {}, 0],
    ["offsetX", { offsetX: 0.2 }, 0.2],
  ])("%s reads %j as %d", (key, values, value) => {
    expect(sliderValue(values, slider(key))).toBe(value);
  });
});

describe("withItemAdjustments", () => {
  const config = { wallpapers: [{ id: "a", adjustments: { brightness: 2 } }, { id: "b" }], settings: {} };
  it("replaces one item's values and leaves the others", () => {
    const next = withItemAdjustments(config, "b", { brightness: 1.4 });
    expect(next.wallpapers).toEqual([
      { id: "a", adjustments: { brightness: 2 } },
      { id: "b", adjustments: { brightness: 1.4 } },
    ]);
    expect(next.settings).toBe(config.settings);
  });
  it("none removes them", () => {
    expect(withItemAdjustments(config, "a", null).wallpapers[0]).toEqual({ id: "a" });
  });
});
