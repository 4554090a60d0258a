import { auroraBody } from "./presets/aurora.js";
import { cloudsBody } from "./presets/clouds.js";
import { cybergridBody } from "./presets/cybergrid.js";
import { nebulaBody } from "./presets/nebula.js";
import { oceanBody } from "./presets/ocean.js";
import { rainwindowBody } from "./presets/rainwindow.js";
import { silkBody } from "./presets/silk.js";
import { spectrumBody } from "./presets/spectrum.js";
import { shaderHeader } from "./shaderHeader.js";

const PRESET_BODIES = Object.freeze({
  aurora: auroraBody,
  nebula: nebulaBody,
  ocean: oceanBody,
  clouds: cloudsBody,
  rainwindow: rainwindowBody,
  cybergrid: cybergridBody,
  silk: silkBody,
  spectrum: spectrumBody,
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
