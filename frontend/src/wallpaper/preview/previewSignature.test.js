import { describe, expect, it } from "vitest";
import { previewSignature, textHash } from "./previewSignature.js";

const shader = (extra = {}) => ({
  kind: "shader",
  shader: {
    preset: "ocean",
    speed: 1,
    colorA: "#0ea5e9",
    colorB: "#22d3ee",
    colorC: "#041221",
    intensity: 1,
    ...extra,
  },
});
const scene = (extra = {}) => ({
  kind: "scene",
  scene: {
    backgroundColorA: "#081226",
    backgroundColorB: "#172d4f",
    parallaxStrength: 0.04,
    particles: { kind: "stars", color: "#bae6fd", count: 90 },
    widgets: { showClock: true, greeting: "早安", showSystemStats: false },
    ...extra,
  },
});

const RED = "void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
const BLUE = "void main() { fragColor = vec4(0.0, 0.0, 1.0, 1.0); }";

describe("previewSignature", () => {
  it.each([
    ["a shader", shader(), "sh:ocean:#0ea5e9:#22d3ee:#041221:1:0"],
    ["a shader without settings", { kind: "shader" }, "sh:undefined:undefined:undefined:undefined:undefined:0"],
    ["a shader with blank code", shader({ customGlsl: "  \n" }), "sh:ocean:#0ea5e9:#22d3ee:#041221:1:0"],
    ["a scene", scene(), "sc:#081226:#172d4f:stars:#bae6fd:true:早安:false"],
    [
      "a scene without particles or widgets",
      { kind: "scene", scene: { backgroundColorA: "#010203" } },
      "sc:#010203:undefined:undefined:undefined:undefined::undefined",
    ],
    [
      "a scene without settings",
      { kind: "scene", scene: null },
      "sc:undefined:undefined:undefined:undefined:undefined::undefined",
    ],
    ["a video", { kind: "video", path: "/v.mp4" }, null],
    ["a web page", { kind: "web", path: "https://x.test" }, null],
    ["no item", undefined, null],
  ])("of %s", (_name, item, expected) => {
    expect(previewSignature(item)).toBe(expected);
  });

  it.each([
    ["shaders that differ only in speed", shader({ speed: 0.2 }), shader({ speed: 3 }), true],
    ["scenes that differ only in parallax", scene({ parallaxStrength: 0 }), scene({ parallaxStrength: 0.09 }), true],
    [
      "the same code with other surrounding space",
      shader({ customGlsl: RED }),
      shader({ customGlsl: `\n${RED}  ` }),
      true,
    ],
    ["two custom codes of one length", shader({ customGlsl: RED }), shader({ customGlsl: BLUE }), false],
    ["shaders of other intensities", shader({ intensity: 1 }), shader({ intensity: 1.2 }), false],
    ["scenes of other particle colours", scene(), scene({ particles: { kind: "stars", color: "#ffffff" } }), false],
    [
      "scenes with the system line on and off",
      scene({ widgets: { showClock: true, showSystemStats: true } }),
      scene({ widgets: { showClock: true, showSystemStats: false } }),
      false,
    ],
  ])("%s share one: %s", (_name, first, second, shared) => {
    expect(RED.length).toBe(BLUE.length);
    expect(previewSignature(first) === previewSignature(second)).toBe(shared);
  });

  it("hashes text as 32-bit FNV-1a in 8 hex digits", () => {
    expect(textHash("")).toBe("811c9dc5");
    expect(textHash("a")).toBe("e40c292c");
    expect(textHash("foobar")).toBe("bf9cf968");
  });
});
