// What a shader item's settings mean to the renderer.

import { hexToRgb01 } from "./shaderColor.js";

export const FALLBACK_SHADER_CONFIG = Object.freeze({
  preset: "aurora",
  speed: 1,
  intensity: 1,
  audioReactive: true,
  mouseParallax: true,
  colorA: "#34d399",
  colorB: "#38bdf8",
  colorC: "#070e1d",
});

export const SPECTRUM_BANDS = 16;
export const CENTRE_POINTER = Object.freeze({ x: 0.5, y: 0.5 });

export function shaderConfigOf(item) {
  return item && item.shader ? item.shader : FALLBACK_SHADER_CONFIG;
}

function factorOrOne(value) {
  return typeof value === "number" && Number.isFinite(value) && value !== 0 ? value : 1;
}

// The user's own code when there is any, else none (the preset draws).
export function customSourceOf(config) {
  const code = typeof config.customGlsl === "string" ? config.customGlsl : "";
  return code.trim() ? code : null;
}

// The values that stay fixed for one set-up of the shader canvas.
export function staticUniforms(config) {
  return {
    speed: factorOrOne(config.speed),
    intensity: factorOrOne(config.intensity),
    colorA: hexToRgb01(config.colorA),
    colorB: hexToRgb01(config.colorB),
    colorC: hexToRgb01(config.colorC),
    audioReactive: config.audioReactive !== false,
    mouseParallax: config.mouseParallax !== false,
  };
}

// The per-frame inputs after both the stage's and the config's switches have had their say.
// `frame.pointer` is null when the stage's parallax is off; `frame.levels` is null when the
// stage's audio is off. `bands` is refilled in place.
export function frameUniforms(fixed, frame, bands) {
  const pointer = fixed.mouseParallax && frame.pointer ? frame.pointer : CENTRE_POINTER;
  const levels = fixed.audioReactive && frame.levels ? frame.levels : null;
  for (let index = 0; index < SPECTRUM_BANDS; index += 1) {
    const band = levels && Array.isArray(levels.bands) ? Number(levels.bands[index]) : 0;
    bands[index] = Number.isFinite(band) ? band : 0;
  }
  return {
    mouse: [pointer.x, pointer.y],
    bass: levels ? Number(levels.bass) || 0 : 0,
    mid: levels ? Number(levels.mid) || 0 : 0,
    treble: levels ? Number(levels.treble) || 0 : 0,
    bands,
  };
}
