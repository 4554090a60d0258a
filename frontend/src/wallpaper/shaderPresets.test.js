import { describe, expect, it } from "vitest";
import { shaderHeader } from "./shaderHeader.js";
import { fragmentShaderFor, presetIds } from "./shaderPresets.js";

// Per preset: its time factor and the functions and constants that make its picture.
const PRESETS = [
  ["aurora", "0.52", ["evalAuroraSky", "fjordRangeH", "evalAlpineRidges", "AURORA_STEPS = 28"]],
  ["nebula", "0.072", ["heroStarJWST", "distantGalaxy", "exp(-3.45 * dust)", "t * 0.055", "145.0, 0.964"]],
  ["ocean", "0.66", ["waterWaveHeight", "sandDuneH", "chromaticCaustic", "vec3(0.22, 0.088, 0.046)", "110.0"]],
  ["clouds", "0.52", ["cumulusDensity", "alpineRangeH", "CLOUD_STEPS = 44", "vec3(1.05, 1.35, 1.45)", "0.012"]],
  ["rainwindow", "0.56", ["rainDropLayer", "clingingBeads", "cityRainScene", "BOKEH_LIGHTS = 34", "mix(2.2, 0.42"]],
  ["cybergrid", "0.75", ["evalCyberSkyAndCity", "0.184 + 0.010 * bass", "0.28 / below", "0.22 + 0.78"]],
  ["silk", "0.40", ["silkHeight", "0.0035", "82.0", "32.0", "3.2", "110.0"]],
  ["spectrum", "0.85", ["evalGlassTubes", "sampleSmoothBand", "TUBES = 32", "0.44 * level, 0.035, 0.48", "0.34"]],
];

describe("shader presets", () => {
  it("offers the eight presets", () => {
    expect(presetIds()).toEqual(PRESETS.map(([id]) => id));
    expect(new Set(presetIds().map(fragmentShaderFor)).size).toBe(8);
  });

  it.each(PRESETS)("%s is the header plus its own body", (id, factor, telling) => {
    const source = fragmentShaderFor(id);
    const body = source.slice(shaderHeader.length);
    expect(source.startsWith(shaderHeader)).toBe(true);
    expect(body).toContain(`u_time * ${factor} * u_speed`);
    for (const text of telling) expect(body).toContain(text);
    expect(body).toContain("fragColor = vec4(finalizeFrame(color, v_uv), 1.0);");
  });
});
