// Still pictures of shader items: one 480 × 270 WebGL2 canvas for the page, each program
// compiled once, drawn with fixed time, pointer and audio values and read as JPEG.

import { buildProgram, drawShaderFrame, SHADER_UNIFORMS } from "../shaderProgram.js";
import { fragmentShaderFor } from "../shaderPresets.js";
import { fullScreenVertexShader } from "../shaderHeader.js";
import { SPECTRUM_BANDS, staticUniforms } from "../shaderSettings.js";
import { clamp } from "../stageAdjustments.js";

export const PREVIEW_WIDTH = 480;
export const PREVIEW_HEIGHT = 270;
const JPEG_QUALITY = 0.9;

const CONTEXT_OPTIONS = {
  alpha: false,
  depth: false,
  stencil: false,
  antialias: false,
  preserveDrawingBuffer: true,
};

const STILL_FRAME = Object.freeze({ time: 13.6, mouse: [0.54, 0.52], bass: 0.32, mid: 0.28, treble: 0.25 });

// The fixed spectrum of a still picture: 16 bands within 0.12..0.92.
export function previewSpectrum() {
  return Float32Array.from({ length: SPECTRUM_BANDS }, (_, i) =>
    clamp((0.35 * Math.sin(0.42 * i + 0.7) + 0.45) * (1 - Math.abs(i - 7.5) / 14), 0.12, 0.92),
  );
}

// "custom:" and the trimmed code when there is any, else "preset:" and the preset id.
export function programKeyOf(config) {
  const code = typeof config.customGlsl === "string" ? config.customGlsl.trim() : "";
  return code ? `custom:${code}` : `preset:${config.preset}`;
}

function fragmentSourceOf(config) {
  const code = typeof config.customGlsl === "string" ? config.customGlsl.trim() : "";
  return code || fragmentShaderFor(config.preset);
}

function documentCanvas() {
  return globalThis.document.createElement("canvas");
}

// Null without WebGL2.
function openRenderer(createCanvas) {
  const canvas = createCanvas();
  canvas.width = PREVIEW_WIDTH;
  canvas.height = PREVIEW_HEIGHT;
  const gl = canvas.getContext("webgl2", CONTEXT_OPTIONS);
  if (!gl) return null;
  return { canvas, gl, vertexArray: gl.createVertexArray(), programs: new Map() };
}

// A linked program with its uniform places, or null (nothing is kept for a failure).
function programFor(renderer, config) {
  const key = programKeyOf(config);
  const known = renderer.programs.get(key);
  if (known) return known;
  const { gl } = renderer;
  const built = buildProgram(gl, fullScreenVertexShader, fragmentSourceOf(config));
  if (built.error) return null;
  const where = Object.fromEntries(SHADER_UNIFORMS.map((name) => [name, gl.getUniformLocation(built.program, name)]));
  const program = { program: built.program, where };
  renderer.programs.set(key, program);
  return program;
}

function drawStill(renderer, built, config) {
  drawShaderFrame(renderer.gl, renderer.vertexArray, built, staticUniforms(config), {
    ...STILL_FRAME,
    width: PREVIEW_WIDTH,
    height: PREVIEW_HEIGHT,
    bands: previewSpectrum(),
  });
}

// A canvas's picture as a data URL, or null when it cannot be read.
export function readPicture(canvas, type, quality) {
  try {
    const url = canvas.toDataURL(type, quality);
    return typeof url === "string" && url.startsWith("data:image/") ? url : null;
  } catch {
    return null;
  }
}

// renderShaderPreview(config) gives a JPEG data URL or null. The renderer is made on first use
// and again after its context is lost.
export function createShaderPreview(createCanvas = documentCanvas) {
  let renderer = null;
  return function renderShaderPreview(config) {
    if (!renderer || renderer.gl.isContextLost()) renderer = openRenderer(createCanvas);
    if (!renderer) return null;
    const program = programFor(renderer, config);
    if (!program) return null;
    drawStill(renderer, program, config);
    return readPicture(renderer.canvas, "image/jpeg", JPEG_QUALITY);
  };
}

export const renderShaderPreview = createShaderPreview();
