// The adjust dialog's values: where they start, the presets, the sliders and the audio policy.

import { defaultAdjustments } from "../model/adjustments.js";

export const DEFAULT_CUSTOM_VOLUME = 0.6;

export function initialAdjustments(item) {
  return { ...defaultAdjustments, ...(item?.adjustments ?? {}) };
}

// Merged over the current values; "original" leaves the audio overrides as they are.
export const ADJUST_PRESETS = Object.freeze([
  { key: "presetOriginal", values: defaultAdjustments },
  { key: "presetEyecare", values: { brightness: 0.78, contrast: 1.06, saturation: 0.92, vignette: 0.35 } },
  { key: "presetCinema", values: { brightness: 0.94, contrast: 1.18, saturation: 1.24, vignette: 0.28 } },
  { key: "presetMono", values: { brightness: 0.95, contrast: 1.12, saturation: 0, vignette: 0.22 } },
  { key: "presetSlow", values: { playbackRate: 0.5 } },
]);

export function withPreset(values, presetKey) {
  const preset = ADJUST_PRESETS.find((entry) => entry.key === presetKey);
  return preset ? { ...values, ...preset.values } : values;
}

// Every value back to the defaults, the audio overrides removed.
export function resetAdjustments() {
  return { ...defaultAdjustments };
}

const percent = (value) => `${Math.round(value * 100)}%`;

export const ADJUST_SLIDERS = Object.freeze([
  { key: "playbackRate", min: 0.25, max: 2, step: 0.05, shown: (v) => `${v.toFixed(2)}x` },
  { key: "brightness", min: 0.4, max: 1.6, step: 0.02, shown: percent },
  { key: "contrast", min: 0.5, max: 1.6, step: 0.02, shown: percent },
  { key: "saturation", min: 0, max: 1.8, step: 0.02, shown: percent },
  { key: "hueShift", min: -180, max: 180, step: 2, shown: (v) => `${Math.round(v)}°` },
  { key: "vignette", min: 0, max: 0.8, step: 0.02, shown: percent },
  { key: "zoom", min: 1, max: 2.5, step: 0.02, shown: percent, absent: 1 },
  { key: "offsetX", min: -0.5, max: 0.5, step: 0.01, shown: percent, absent: 0 },
  { key: "offsetY", min: -0.5, max: 0.5, step: 0.01, shown: percent, absent: 0 },
]);

export function sliderValue(values, slider) {
  const value = Number(values[slider.key]);
  return Number.isFinite(value) ? value : (slider.absent ?? defaultAdjustments[slider.key]);
}

export const AUDIO_POLICIES = Object.freeze(["global", "mute", "custom"]);

export function audioPolicyOf(values) {
  if (values.muteOverride === undefined || values.muteOverride === null) return "global";
  return values.muteOverride ? "mute" : "custom";
}

function withoutOverrides(values) {
  const rest = { ...values };
  delete rest.muteOverride;
  delete rest.volumeOverride;
  return rest;
}

export function withAudioPolicy(values, policy) {
  if (policy === "global") return withoutOverrides(values);
  if (policy === "mute") return { ...values, muteOverride: true };
  const volume = Number(values.volumeOverride);
  return { ...values, muteOverride: false, volumeOverride: Number.isFinite(volume) ? volume : DEFAULT_CUSTOM_VOLUME };
}

// The configuration with the item's adjustments replaced; null adjustments remove them.
export function withItemAdjustments(config, itemId, adjustments) {
  const wallpapers = (config.wallpapers ?? []).map((item) => {
    if (item.id !== itemId) return item;
    if (adjustments) return { ...item, adjustments };
    const rest = { ...item };
    delete rest.adjustments;
    return rest;
  });
  return { ...config, wallpapers };
}
