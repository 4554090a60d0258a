import { describe, expect, it, vi } from "vitest";
import { createShaderPreview, previewSpectrum, programKeyOf } from "./shaderPreview.js";

// A WebGL2 context that compiles every source without "BROKEN" and records uniform values.
function fakeGl() {
  const gl = {
    VERTEX_SHADER: 1,
    FRAGMENT_SHADER: 2,
    COMPILE_STATUS: 3,
    LINK_STATUS: 4,
    TRIANGLES: 5,
    lost: false,
    sources: [],
    uniforms: {},
    draws: 0,
    createShader: () => ({}),
    shaderSource: (shader, source) => {
      shader.source = source;
      gl.sources.push(source);
    },
    compileShader: () => {},
    getShaderParameter: (shader) => !shader.source.includes("BROKEN"),
    getShaderInfoLog: () => "syntax error",
    deleteShader: () => {},
    createProgram: vi.fn(() => ({})),
    attachShader: () => {},
    linkProgram: () => {},
    getProgramParameter: () => true,
    deleteProgram: () => {},
    getUniformLocation: (_program, name) => name,
    createVertexArray: () => ({}),
    bindVertexArray: () => {},
    viewport: vi.fn(),
    useProgram: () => {},
    drawArrays: () => {
      gl.draws += 1;
    },
    isContextLost: () => gl.lost,
  };
  for (const setter of ["uniform1f", "uniform2f", "uniform3fv", "uniform1fv"]) {
    gl[setter] = (name, ...values) => {
      gl.uniforms[name] = values.length === 1 ? values[0] : values;
    };
  }
  return gl;
}

function rendererWith({ webgl2 = true, toDataURL = () => "data:image/jpeg;base64,AAAA" } = {}) {
  const canvases = [];
  const createCanvas = () => {
    const gl = webgl2 ? fakeGl() : null;
    const canvas = { gl, getContext: vi.fn(() => gl), toDataURL: vi.fn(toDataURL) };
    canvases.push(canvas);
    return canvas;
  };
  return { render: createShaderPreview(createCanvas), canvases };
}

const config = (extra = {}) => ({
  preset: "ocean",
  speed: 0,
  intensity: 1.2,
  colorA: "#ff0000",
  colorB: "#00ff00",
  colorC: "#0000ff",
  ...extra,
});
const RED = "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }";

describe("shader preview", () => {
  it("draws one still frame at 480 x 270 with the fixed inputs and reads it as JPEG", () => {
    const { render, canvases } = rendererWith();
    expect(render(config())).toBe("data:image/jpeg;base64,AAAA");
    const [canvas] = canvases;
    expect([canvas.width, canvas.height]).toEqual([480, 270]);
    expect(canvas.getContext).toHaveBeenCalledWith(
      "webgl2",
      expect.objectContaining({ preserveDrawingBuffer: true, antialias: false }),
    );
    expect(canvas.toDataURL).toHaveBeenCalledWith("image/jpeg", 0.9);
    const { uniforms } = canvas.gl;
    expect(uniforms).toMatchObject({
      u_time: 13.6,
      u_resolution: [480, 270],
      u_mouse: [0.54, 0.52],
      u_bass: 0.32,
      u_mid: 0.28,
      u_treble: 0.25,
      u_speed: 1,
      u_intensity: 1.2,
      u_colorA: [1, 0, 0],
      u_colorB: [0, 1, 0],
      u_colorC: [0, 0, 1],
    });
    expect(Array.from(uniforms.u_spectrum)).toEqual(Array.from(previewSpectrum()));
    expect(canvas.gl.viewport).toHaveBeenCalledWith(0, 0, 480, 270);
  });

  it("uses the fixed spectrum curve, kept within 0.12 and 0.92", () => {
    const expected = { 0: 0.3136, 3: 0.5251, 7: 0.2726, 8: 0.1657, 9: 0.12, 10: 0.12, 11: 0.122, 15: 0.3157 };
    const bands = previewSpectrum();
    expect(bands).toHaveLength(16);
    for (const [index, value] of Object.entries(expected)) expect(bands[index]).toBeCloseTo(value, 3);
  });

  it("compiles each program once per page, the custom code under its own key", () => {
    const { render, canvases } = rendererWith();
    render(config());
    render(config({ colorA: "#123456", speed: 3 }));
    render(config({ customGlsl: `  ${RED}\n` }));
    render(config({ customGlsl: RED, preset: "nebula" }));
    render(config({ preset: "nebula" }));
    expect(canvases).toHaveLength(1);
    expect(canvases[0].gl.createProgram).toHaveBeenCalledTimes(3);
    expect(canvases[0].gl.sources).toContain(RED);
    expect(programKeyOf(config({ customGlsl: ` ${RED} ` }))).toBe(`custom:${RED}`);
    expect(programKeyOf(config({ customGlsl: " \n" }))).toBe("preset:ocean");
  });

  it("gives nothing for code that does not compile, keeps nothing and tries it again", () => {
    const { render, canvases } = rendererWith();
    const broken = config({ customGlsl: `${RED} BROKEN` });
    expect(render(broken)).toBeNull();
    expect(render(broken)).toBeNull();
    const { gl } = canvases[0];
    expect(gl.draws).toBe(0);
    expect(gl.sources.filter((source) => source.includes("BROKEN"))).toHaveLength(2);
  });

  it("opens a new canvas after the context is lost and compiles again there", () => {
    const { render, canvases } = rendererWith();
    render(config());
    canvases[0].gl.lost = true;
    expect(render(config())).toBe("data:image/jpeg;base64,AAAA");
    expect(canvases).toHaveLength(2);
    expect(canvases[1].gl.createProgram).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["without WebGL2", { webgl2: false }],
    [
      "when the canvas cannot be read",
      {
        toDataURL: () => {
          throw new Error("SecurityError");
        },
      },
    ],
    ["when the canvas reads empty", { toDataURL: () => "data:," }],
  ])("gives nothing %s", (_name, options) => {
    expect(rendererWith(options).render(config())).toBeNull();
  });
});
