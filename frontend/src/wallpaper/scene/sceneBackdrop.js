// The WebGL2 backdrop of scenes: one offscreen canvas and program for the whole page, drawn at
// most at 2560 × 1440 and copied onto the scene's 2-D canvas.

import { buildProgram } from "../shaderProgram.js";
import { fullScreenVertexShader } from "../shaderHeader.js";
import { createColourMemo } from "./sceneColor.js";
import { sceneBackdropFragment } from "./backdropShader.js";
import { DEFAULT_COLOR_A, DEFAULT_COLOR_B, factorOrOne, particleColourOf, sceneModeOf } from "./sceneSettings.js";

export const MAX_BACKDROP_WIDTH = 2560;
export const MAX_BACKDROP_HEIGHT = 1440;

const CONTEXT_OPTIONS = {
  alpha: false,
  antialias: false,
  preserveDrawingBuffer: true,
  powerPreference: "high-performance",
};

const UNIFORM_NAMES = [
  "u_time",
  "u_resolution",
  "u_mouse",
  "u_bass",
  "u_mid",
  "u_treble",
  "u_speed",
  "u_intensity",
  "u_colorA",
  "u_colorB",
  "u_colorC",
  "u_sceneMode",
];

function documentCanvas() {
  return globalThis.document.createElement("canvas");
}

export function backdropSize(W, H) {
  return {
    width: Math.min(MAX_BACKDROP_WIDTH, Math.max(1, Math.round(W))),
    height: Math.min(MAX_BACKDROP_HEIGHT, Math.max(1, Math.round(H))),
  };
}

// Null when WebGL2 or the program is not available.
function buildRenderer(createCanvas, W, H) {
  const canvas = createCanvas();
  canvas.width = Math.min(MAX_BACKDROP_WIDTH, Math.max(1, W));
  canvas.height = Math.min(MAX_BACKDROP_HEIGHT, Math.max(1, H));
  const gl = canvas.getContext("webgl2", CONTEXT_OPTIONS);
  if (!gl) return null;
  const built = buildProgram(gl, fullScreenVertexShader, sceneBackdropFragment);
  if (built.error) {
    gl.getExtension("WEBGL_lose_context")?.loseContext();
    return null;
  }
  const vertexArray = gl.createVertexArray();
  const where = Object.fromEntries(UNIFORM_NAMES.map((name) => [name, gl.getUniformLocation(built.program, name)]));
  return { canvas, gl, program: built.program, vertexArray, where };
}

function colourOr(text, fallback) {
  return typeof text === "string" && text ? text : fallback;
}

function setUniforms(renderer, memo, { width, height }, scene, T, mx, my, L) {
  const { gl, where } = renderer;
  gl.uniform1f(where.u_time, T);
  gl.uniform2f(where.u_resolution, width, height);
  gl.uniform2f(where.u_mouse, mx, my);
  gl.uniform1f(where.u_bass, L);
  gl.uniform1f(where.u_mid, 0.7 * L);
  gl.uniform1f(where.u_treble, 0.5 * L);
  gl.uniform1f(where.u_speed, factorOrOne(scene?.particles?.speed));
  gl.uniform1f(where.u_intensity, 1.04);
  gl.uniform3fv(where.u_colorA, memo.rgb01(colourOr(scene?.backgroundColorA, DEFAULT_COLOR_A)));
  gl.uniform3fv(where.u_colorB, memo.rgb01(colourOr(scene?.backgroundColorB, DEFAULT_COLOR_B)));
  gl.uniform3fv(where.u_colorC, memo.rgb01(particleColourOf(scene)));
  gl.uniform1i(where.u_sceneMode, sceneModeOf(scene));
}

// The picture of (width × height) scaled to cover the target, centred.
function copyCovering(ctx, source, { width, height }, W, H) {
  const scale = Math.max(W / width, H / height);
  const drawnWidth = width * scale;
  const drawnHeight = height * scale;
  ctx.drawImage(source, 0, 0, width, height, (W - drawnWidth) / 2, (H - drawnHeight) / 2, drawnWidth, drawnHeight);
}

// A backdrop painter with its own shared renderer; `createCanvas` gives the offscreen canvas.
// The returned function never throws: false means the caller paints the 2-D fallback.
export function createSceneBackdrop(createCanvas = documentCanvas) {
  let renderer = null;
  const memo = createColourMemo();

  return function drawSceneBackdrop(ctx, W, H, scene, T, mx, my, L) {
    try {
      if (!renderer || renderer.gl.isContextLost()) renderer = buildRenderer(createCanvas, W, H);
      if (!renderer) return false;
      const size = backdropSize(W, H);
      const { canvas, gl } = renderer;
      if (canvas.width !== size.width) canvas.width = size.width;
      if (canvas.height !== size.height) canvas.height = size.height;
      gl.viewport(0, 0, size.width, size.height);
      gl.useProgram(renderer.program);
      gl.bindVertexArray(renderer.vertexArray);
      setUniforms(renderer, memo, size, scene, T, mx, my, L);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
      copyCovering(ctx, canvas, size, W, H);
      return true;
    } catch {
      return false;
    }
  };
}

// The page's one backdrop renderer, shared by every scene canvas and preview.
export const drawSceneBackdrop = createSceneBackdrop();
