import { describe, expect, it, vi } from "vitest";
import { createShaderRenderer } from "./shaderRenderer.js";
import { buildProgram } from "./shaderProgram.js";
import { fragmentShaderFor } from "./shaderPresets.js";

// A WebGL2 stand-in that compiles every source except those containing "BROKEN" and records
// what is drawn; `options` switch failures on.
function fakeGl(options = {}) {
  const uniforms = new Map();
  const gl = {
    VERTEX_SHADER: 1,
    FRAGMENT_SHADER: 2,
    COMPILE_STATUS: 3,
    LINK_STATUS: 4,
    TRIANGLES: 5,
    compiled: [],
    linked: [],
    deleted: [],
    draws: 0,
    uniforms,
    createShader: (type) => (options.noShader ? null : { type }),
    shaderSource: (shader, source) => Object.assign(shader, { source }),
    compileShader: (shader) => gl.compiled.push(shader.source),
    getShaderParameter: (shader) => !shader.source.includes("BROKEN"),
    getShaderInfoLog: () => options.compileLog ?? "ERROR: 0:3: 'x' : syntax error",
    deleteShader: (shader) => gl.deleted.push(shader),
    createProgram: () => (options.noProgram ? null : { shaders: [] }),
    attachShader: (program, shader) => program.shaders.push(shader),
    linkProgram: (program) => gl.linked.push(program),
    getProgramParameter: () => !options.linkFails,
    getProgramInfoLog: () => options.linkLog ?? "",
    deleteProgram: (program) => gl.deleted.push(program),
    createVertexArray: () => ({ vao: true }),
    deleteVertexArray: (vao) => gl.deleted.push(vao),
    getUniformLocation: (program, name) => (name === "u_spectrum" && !options.spectrum ? null : name),
    viewport: vi.fn(),
    useProgram: vi.fn(),
    bindVertexArray: vi.fn(),
    uniform1f: (where, value) => uniforms.set(where, value),
    uniform2f: (where, x, y) => uniforms.set(where, [x, y]),
    uniform3fv: (where, value) => uniforms.set(where, Array.from(value)),
    uniform1fv: (where, value) => uniforms.set(where, Array.from(value)),
    drawArrays: () => {
      gl.draws += 1;
    },
  };
  return gl;
}

function canvasWith(gl) {
  return { getContext: vi.fn(() => gl) };
}

const frame = { width: 640, height: 360, time: 1.5, pointer: { x: 0.1, y: 0.7 }, levels: { bands: [1], bass: 0.6 } };

describe("building a shader program", () => {
  it.each([
    { options: {}, fragment: "BROKEN", error: "ERROR: 0:3: 'x' : syntax error" },
    { options: { compileLog: "  " }, fragment: "BROKEN", error: "编译失败" },
    { options: { noShader: true }, fragment: "ok", error: "无法创建着色器" },
    { options: { noProgram: true }, fragment: "ok", error: "无法创建着色器程序" },
    { options: { linkFails: true, linkLog: "link: missing main" }, fragment: "ok", error: "link: missing main" },
    { options: { linkFails: true }, fragment: "ok", error: "着色器链接失败" },
  ])("reports '$error'", ({ options, fragment, error }) => {
    expect(buildProgram(fakeGl(options), "vertex", fragment)).toEqual({ error });
  });

  it("hands back a program whose link failed when asked not to check", () => {
    expect(buildProgram(fakeGl({ linkFails: true }), "vertex", "ok", { checkLink: false }).program).toBeTruthy();
  });
});

describe("shader renderer", () => {
  it("asks for an opaque, unbuffered high-performance WebGL2 context and feeds every uniform", () => {
    const gl = fakeGl({ spectrum: true });
    const canvas = canvasWith(gl);
    const report = vi.fn();
    const renderer = createShaderRenderer(canvas, { preset: "aurora", speed: 0, colorA: "#ff0000" }, report);
    expect(canvas.getContext).toHaveBeenCalledWith("webgl2", {
      alpha: false,
      depth: false,
      stencil: false,
      antialias: false,
      preserveDrawingBuffer: false,
      powerPreference: "high-performance",
    });
    expect(report).toHaveBeenCalledWith(null);
    renderer.draw(frame);
    expect(gl.draws).toBe(1);
    expect(gl.viewport).toHaveBeenCalledWith(0, 0, 640, 360);
    expect(gl.uniforms.get("u_time")).toBe(1.5);
    expect(gl.uniforms.get("u_resolution")).toEqual([640, 360]);
    expect(gl.uniforms.get("u_mouse")[0]).toBeCloseTo(0.1, 6);
    expect(gl.uniforms.get("u_speed")).toBe(1);
    expect(gl.uniforms.get("u_bass")).toBeCloseTo(0.6, 6);
    expect(gl.uniforms.get("u_colorA")).toEqual([1, 0, 0]);
    expect(gl.uniforms.get("u_spectrum")).toEqual([1, ...Array(15).fill(0)]);
  });

  it("leaves out u_spectrum when the program does not declare it", () => {
    const gl = fakeGl();
    createShaderRenderer(canvasWith(gl), {}, () => {}).draw(frame);
    expect(gl.uniforms.has("u_spectrum")).toBe(false);
  });

  it("reports a broken custom shader and draws its preset instead", () => {
    const gl = fakeGl();
    const report = vi.fn();
    const renderer = createShaderRenderer(
      canvasWith(gl),
      { preset: "nothing-like-this", customGlsl: "BROKEN" },
      report,
    );
    expect(report).toHaveBeenCalledWith("ERROR: 0:3: 'x' : syntax error");
    expect(gl.compiled.at(-1)).toBe(fragmentShaderFor("aurora"));
    renderer.draw(frame);
    expect(gl.draws).toBe(1);
  });

  it("uses the preset when the custom code is only blank", () => {
    const gl = fakeGl();
    createShaderRenderer(canvasWith(gl), { preset: "aurora", customGlsl: "   " }, () => {});
    expect(gl.compiled).toEqual([expect.stringContaining("gl_VertexID"), fragmentShaderFor("aurora")]);
  });

  it("says so when there is no WebGL2 and draws nothing", () => {
    const report = vi.fn();
    const renderer = createShaderRenderer(canvasWith(null), {}, report);
    expect(report).toHaveBeenCalledWith("当前渲染环境不支持硬件着色器预览");
    expect(() => renderer.draw(frame)).not.toThrow();
  });

  it("frees its vertex array and program on tear-down", () => {
    const gl = fakeGl();
    const renderer = createShaderRenderer(canvasWith(gl), {}, () => {});
    renderer.dispose();
    expect(gl.deleted).toEqual(
      expect.arrayContaining([{ vao: true }, expect.objectContaining({ shaders: expect.any(Array) })]),
    );
  });
});
