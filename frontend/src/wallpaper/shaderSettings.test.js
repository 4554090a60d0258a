import { describe, expect, it } from "vitest";
import { hexToRgb01 } from "./shaderColor.js";
import { fragmentShaderFor, presetIds } from "./shaderPresets.js";
import { shaderHeader } from "./shaderHeader.js";
import {
  customSourceOf,
  FALLBACK_SHADER_CONFIG,
  frameUniforms,
  shaderConfigOf,
  staticUniforms,
} from "./shaderSettings.js";

describe("hexToRgb01", () => {
  const fallback = [0.22, 0.74, 0.97];
  it.each([
    { text: "#ff8000", rgb: [1, 128 / 255, 0] },
    { text: "  #00FF00 ", rgb: [0, 1, 0] },
    { text: "336699", rgb: [0x33 / 255, 0x66 / 255, 0x99 / 255] },
    { text: "", rgb: [0x38 / 255, 0xbd / 255, 0xf8 / 255] },
    { text: undefined, rgb: [0x38 / 255, 0xbd / 255, 0xf8 / 255] },
    { text: "#ab", rgb: fallback },
    { text: "#12345g", rgb: fallback },
    { text: "#1234567", rgb: fallback },
    { text: "#-1+2ff", rgb: fallback },
  ])("'$text' gives $rgb", ({ text, rgb }) => {
    hexToRgb01(text).forEach((value, index) => expect(value).toBeCloseTo(rgb[index], 6));
  });
});

describe("shader settings", () => {
  it("stands in the fallback config for a shader item without settings", () => {
    expect(shaderConfigOf({ kind: "shader" })).toBe(FALLBACK_SHADER_CONFIG);
    expect(FALLBACK_SHADER_CONFIG).toMatchObject({ preset: "aurora", colorA: "#34d399", colorC: "#070e1d" });
  });

  it.each([
    { customGlsl: undefined, source: null },
    { customGlsl: "   \n\t", source: null },
    { customGlsl: " void main() {} ", source: " void main() {} " },
  ])("custom code $customGlsl is used as $source", ({ customGlsl, source }) => {
    expect(customSourceOf({ customGlsl })).toBe(source);
  });

  it("reads a speed and an intensity of 0 as 1", () => {
    expect(staticUniforms({ speed: 0, intensity: 0 })).toMatchObject({ speed: 1, intensity: 1 });
    expect(staticUniforms({ speed: 2.5, intensity: 0.4 })).toMatchObject({ speed: 2.5, intensity: 0.4 });
  });

  const levels = { bands: [0.5, 1, 0.25], bass: 0.8, mid: 0.4, treble: 0.2, active: true };
  const pointer = { x: 0.2, y: 0.9 };
  it.each([
    { config: {}, frame: { pointer, levels }, mouse: [0.2, 0.9], bass: 0.8, band1: 1 },
    { config: { audioReactive: false }, frame: { pointer, levels }, mouse: [0.2, 0.9], bass: 0, band1: 0 },
    { config: {}, frame: { pointer, levels: null }, mouse: [0.2, 0.9], bass: 0, band1: 0 },
    { config: { mouseParallax: false }, frame: { pointer, levels }, mouse: [0.5, 0.5], bass: 0.8, band1: 1 },
    { config: {}, frame: { pointer: null, levels }, mouse: [0.5, 0.5], bass: 0.8, band1: 1 },
  ])("config $config with frame $frame", ({ config, frame, mouse, bass, band1 }) => {
    const bands = new Float32Array(16).fill(9);
    const values = frameUniforms(staticUniforms(config), frame, bands);
    expect(values.mouse).toEqual(mouse);
    expect(values.bass).toBe(bass);
    expect(values.bands[1]).toBe(band1);
    expect(Array.from(values.bands.slice(3))).toEqual(Array(13).fill(0));
  });
});

describe("fragmentShaderFor", () => {
  it("joins the shared header and the preset body; unknown ids give aurora", () => {
    const aurora = fragmentShaderFor("aurora");
    expect(aurora.startsWith(shaderHeader)).toBe(true);
    expect(aurora).toContain("evalAuroraSky");
    expect(aurora).toContain("fragColor = vec4(finalizeFrame(color, v_uv), 1.0);");
    expect(fragmentShaderFor("no-such-preset")).toBe(aurora);
    expect(fragmentShaderFor("toString")).toBe(aurora);
    expect(presetIds()).toContain("aurora");
  });

  it("has a header that declares every uniform and helper the presets rely on", () => {
    expect(shaderHeader.startsWith("#version 300 es\n")).toBe(true);
    for (const name of ["u_time", "u_resolution", "u_mouse", "u_bass", "u_spectrum[16]", "u_colorC"]) {
      expect(shaderHeader).toContain(name);
    }
    for (const name of ["toLinear", "acesFilmic", "hash21", "hash22", "noise2", "fbm", "fbm4", "ridgedFbm"]) {
      expect(shaderHeader).toMatch(new RegExp(`\\b${name}\\(vec`));
    }
    expect(shaderHeader).toMatch(/vec3 starField\(vec2 uv, float scale, float density, float t\)/);
    expect(shaderHeader).toMatch(/vec3 finalizeFrame\(vec3 hdr, vec2 uv\)/);
  });
});
