import { auroraBody } from "./presets/aurora.js";
import { shaderHeader } from "./shaderHeader.js";

const PRESET_BODIES = Object.freeze({
  aurora: auroraBody,
});

export const DEFAULT_PRESET = "aurora";

export function presetIds() {
  return Object.keys(PRESET_BODIES);
}

// The complete fragment source of a preset; ids that name no preset give aurora.
export function fragmentShaderFor(presetId) {
  const body = Object.hasOwn(PRESET_BODIES, presetId) ? PRESET_BODIES[presetId] : PRESET_BODIES[DEFAULT_PRESET];
  return shaderHeader + body;
}
