// Draws one shader item on a WebGL2 canvas: the user's code when it builds, else its preset.

import { buildProgram, drawShaderFrame, NO_WEBGL2_TEXT, SHADER_UNIFORMS } from "./shaderProgram.js";
import { fragmentShaderFor } from "./shaderPresets.js";
import { fullScreenVertexShader } from "./shaderHeader.js";
import { customSourceOf, frameUniforms, SPECTRUM_BANDS, staticUniforms } from "./shaderSettings.js";

const CONTEXT_OPTIONS = {
  alpha: false,
  depth: false,
  stencil: false,
  antialias: false,
  preserveDrawingBuffer: false,
  powerPreference: "high-performance",
};

const NOTHING_DRAWN = Object.freeze({ draw() {}, dispose() {} });

// Tells `reportError` the build result (null on success) and hands back { draw, dispose }.
function chooseProgram(gl, config, reportError) {
  const custom = customSourceOf(config);
  const presetSource = fragmentShaderFor(config.preset);
  const built = buildProgram(gl, fullScreenVertexShader, custom ?? presetSource);
  if (!built.error) {
    reportError(null);
    return built.program;
  }
  reportError(built.error);
  return buildProgram(gl, fullScreenVertexShader, presetSource, { checkLink: false }).program ?? null;
}

export function createShaderRenderer(canvas, config, reportError) {
  const gl = canvas.getContext("webgl2", CONTEXT_OPTIONS);
  if (!gl) {
    reportError(NO_WEBGL2_TEXT);
    return NOTHING_DRAWN;
  }
  const program = chooseProgram(gl, config, reportError);
  if (!program) return NOTHING_DRAWN;
  const vertexArray = gl.createVertexArray();
  const where = Object.fromEntries(SHADER_UNIFORMS.map((name) => [name, gl.getUniformLocation(program, name)]));
  const fixed = staticUniforms(config);
  const bands = new Float32Array(SPECTRUM_BANDS);

  return {
    // frame: { width, height, time, pointer (or null), levels (or null) }
    draw(frame) {
      const values = frameUniforms(fixed, frame, bands);
      drawShaderFrame(gl, vertexArray, { program, where }, fixed, {
        ...values,
        width: frame.width,
        height: frame.height,
        time: frame.time,
      });
    },
    dispose() {
      gl.deleteVertexArray(vertexArray);
      gl.deleteProgram(program);
    },
  };
}
