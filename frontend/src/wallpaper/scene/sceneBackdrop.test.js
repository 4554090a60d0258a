import { describe, expect, it } from "vitest";
import { createColourMemo } from "./sceneColor.js";
import { createSceneBackdrop } from "./sceneBackdrop.js";
import { callsNamed, createRecordingContext } from "./recordingContext.js";

// Just enough WebGL2 to build and draw; `failing` names the step that fails.
function fakeGl({ failing = null, lost = false } = {}) {
  const uniforms = new Map();
  const gl = {
    VERTEX_SHADER: 1,
    FRAGMENT_SHADER: 2,
    COMPILE_STATUS: 3,
    LINK_STATUS: 4,
    TRIANGLES: 5,
    lost,
    uniforms,
    draws: 0,
    isContextLost: () => gl.lost,
    createShader: () => ({}),
    shaderSource() {},
    compileShader() {},
    getShaderParameter: () => failing !== "compile",
    getShaderInfoLog: () => "ERROR: 0:1: broken",
    deleteShader() {},
    createProgram: () => ({}),
    attachShader() {},
    linkProgram() {},
    getProgramParameter: () => true,
    deleteProgram() {},
    getExtension: () => null,
    createVertexArray: () => ({}),
    getUniformLocation: (program, name) => name,
    viewport() {},
    useProgram() {},
    bindVertexArray() {},
    drawArrays() {
      if (failing === "draw") throw new Error("draw failed");
      gl.draws += 1;
    },
  };
  for (const setter of ["uniform1f", "uniform2f", "uniform1i", "uniform3fv"]) {
    gl[setter] = (name, ...values) => uniforms.set(name, values.length === 1 ? values[0] : values);
  }
  return gl;
}

// Offscreen canvases handing out the given contexts in turn (null: no WebGL2).
function canvasFactory(contexts) {
  const made = [];
  const create = () => {
    const canvas = { width: 300, height: 150, context: contexts[made.length] ?? null };
    canvas.getContext = () => canvas.context;
    made.push(canvas);
    return canvas;
  };
  return { create, made };
}

const scene = (kind, speed) => ({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  particles: { kind, speed },
});

describe("WebGL2 scene backdrop", () => {
  it("draws a 3840 x 2160 target at 2560 x 1440 and copies it up over the whole target", () => {
    const gl = fakeGl();
    const { create, made } = canvasFactory([gl]);
    const draw = createSceneBackdrop(create);
    const ctx = createRecordingContext();
    expect(draw(ctx, 3840, 2160, scene("fireflies"), 3, 0.5, 0.5, 0.2)).toBe(true);
    expect([made[0].width, made[0].height]).toEqual([2560, 1440]);
    expect(gl.uniforms.get("u_resolution")).toEqual([2560, 1440]);
    expect(callsNamed(ctx.log, "drawImage")).toEqual([["drawImage", made[0], 0, 0, 2560, 1440, 0, 0, 3840, 2160]]);
  });

  it("resizes the one offscreen canvas to each target in turn", () => {
    const { create, made } = canvasFactory([fakeGl()]);
    const draw = createSceneBackdrop(create);
    draw(createRecordingContext(), 640.4, 359.6, scene("snow"), 0, 0.5, 0.5, 0);
    expect([made[0].width, made[0].height]).toEqual([640, 360]);
    draw(createRecordingContext(), 0, 0, scene("snow"), 0, 0.5, 0.5, 0);
    expect([made[0].width, made[0].height]).toEqual([1, 1]);
    expect(made).toHaveLength(1);
  });

  it.each([
    { kind: "fireflies", mode: 0 },
    { kind: "rain", mode: 0 },
    { kind: "none", mode: 0 },
    { kind: undefined, mode: 0 },
    { kind: "sakura", mode: 1 },
    { kind: "stars", mode: 2 },
  ])("a $kind scene draws in mode $mode", ({ kind, mode }) => {
    const gl = fakeGl();
    createSceneBackdrop(canvasFactory([gl]).create)(createRecordingContext(), 100, 50, scene(kind), 0, 0.5, 0.5, 0);
    expect(gl.uniforms.get("u_sceneMode")).toBe(mode);
  });

  it("feeds the time, pointer, pulse, speed and colours", () => {
    const gl = fakeGl();
    const draw = createSceneBackdrop(canvasFactory([gl]).create);
    draw(createRecordingContext(), 100, 50, scene("stars", 0), 7.5, 0.3, 0.6, 0.4);
    const values = Object.fromEntries(gl.uniforms);
    expect(values).toMatchObject({ u_time: 7.5, u_mouse: [0.3, 0.6], u_bass: 0.4, u_speed: 1, u_intensity: 1.04 });
    expect(values.u_mid).toBeCloseTo(0.28, 9);
    expect(values.u_treble).toBeCloseTo(0.2, 9);
    expect(values.u_colorA).toEqual([8 / 255, 18 / 255, 38 / 255]);
    expect(values.u_colorC).toEqual([0xfd / 255, 0xe6 / 255, 0x8a / 255]);
  });

  it.each([
    { name: "no WebGL2", first: null },
    { name: "a shader that does not compile", first: fakeGl({ failing: "compile" }) },
  ])("with $name it reports false and tries again on the next call", ({ first }) => {
    const { create, made } = canvasFactory([first, fakeGl()]);
    const draw = createSceneBackdrop(create);
    expect(draw(createRecordingContext(), 100, 50, scene("snow"), 0, 0.5, 0.5, 0)).toBe(false);
    expect(draw(createRecordingContext(), 100, 50, scene("snow"), 0, 0.5, 0.5, 0)).toBe(true);
    expect(made).toHaveLength(2);
  });

  it("rebuilds after a lost context and reports false for an error while drawing", () => {
    const gl = fakeGl();
    const { create, made } = canvasFactory([gl, fakeGl({ failing: "draw" })]);
    const draw = createSceneBackdrop(create);
    expect(draw(createRecordingContext(), 100, 50, scene("snow"), 0, 0.5, 0.5, 0)).toBe(true);
    expect(draw(createRecordingContext(), 100, 50, scene("snow"), 0, 0.5, 0.5, 0)).toBe(true);
    expect(made).toHaveLength(1);
    gl.lost = true;
    expect(draw(createRecordingContext(), 100, 50, scene("snow"), 0, 0.5, 0.5, 0)).toBe(false);
    expect(made).toHaveLength(2);
  });
});

describe("colour memo", () => {
  it("parses each text once and is emptied when it holds more than 128 entries", () => {
    const memo = createColourMemo();
    expect(memo.rgb01("#ff0000")).toBe(memo.rgb01("#ff0000"));
    for (let index = 1; index <= 128; index += 1) memo.rgb01(`#${index.toString(16).padStart(6, "0")}`);
    expect(memo.size()).toBe(129);
    memo.rgb01("#abcdef");
    expect(memo.size()).toBe(1);
    expect(memo.rgb01("zz")).toEqual([0.22, 0.74, 0.97]);
  });
});
