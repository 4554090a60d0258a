// A bare WebGL2 canvas in the suite's Chromium that draws whole fragment sources with chosen
// uniforms, for checking and timing the built-in shaders without the stage around them.

import { fullScreenVertexShader } from "../src/wallpaper/shaderHeader.js";
import { FALLBACK_SHADER_CONFIG, SPECTRUM_BANDS, staticUniforms } from "../src/wallpaper/shaderSettings.js";

// The uniforms of a still frame: the fallback colours, no audio, the pointer at rest.
export function restingUniforms(overrides = {}) {
  const fixed = staticUniforms(FALLBACK_SHADER_CONFIG);
  return {
    time: 12.5,
    mouse: [0.5, 0.5],
    bass: 0,
    mid: 0,
    treble: 0,
    speed: fixed.speed,
    intensity: fixed.intensity,
    colorA: fixed.colorA,
    colorB: fixed.colorB,
    colorC: fixed.colorC,
    spectrum: Array(SPECTRUM_BANDS).fill(0),
    ...overrides,
  };
}

// Runs inside the page: keeps one canvas and one program per source.
function installRenderer(vertexSource) {
  const canvas = document.createElement("canvas");
  document.body.append(canvas);
  const gl = canvas.getContext("webgl2", { alpha: false, antialias: false, preserveDrawingBuffer: true });
  if (!gl) throw new Error("no WebGL2 context");
  const vertexArray = gl.createVertexArray();
  const programs = new Map();

  function compile(type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader) || "compile");
    return shader;
  }
  function programFor(source) {
    if (programs.has(source)) return programs.get(source);
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexSource));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, source));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program) || "link");
    programs.set(source, program);
    return program;
  }
  function draw(source, u, width, height) {
    canvas.width = width;
    canvas.height = height;
    const program = programFor(source);
    const at = (name) => gl.getUniformLocation(program, name);
    gl.viewport(0, 0, width, height);
    gl.useProgram(program);
    gl.bindVertexArray(vertexArray);
    gl.uniform1f(at("u_time"), u.time);
    gl.uniform2f(at("u_resolution"), width, height);
    gl.uniform2f(at("u_mouse"), u.mouse[0], u.mouse[1]);
    gl.uniform1f(at("u_bass"), u.bass);
    gl.uniform1f(at("u_mid"), u.mid);
    gl.uniform1f(at("u_treble"), u.treble);
    gl.uniform1f(at("u_speed"), u.speed);
    gl.uniform1f(at("u_intensity"), u.intensity);
    gl.uniform3fv(at("u_colorA"), u.colorA);
    gl.uniform3fv(at("u_colorB"), u.colorB);
    gl.uniform3fv(at("u_colorC"), u.colorC);
    const spectrum = at("u_spectrum");
    if (spectrum) gl.uniform1fv(spectrum, new Float32Array(u.spectrum));
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }

  window.__lfShader = {
    // Rows top first, RGBA bytes, plus the picture as a PNG data URL.
    render(source, uniforms, width, height) {
      draw(source, uniforms, width, height);
      const bytes = new Uint8Array(width * height * 4);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
      const rows = new Uint8Array(bytes.length);
      const stride = width * 4;
      for (let y = 0; y < height; y += 1)
        rows.set(bytes.subarray(y * stride, (y + 1) * stride), (height - 1 - y) * stride);
      return { pixels: Array.from(rows), png: canvas.toDataURL("image/png") };
    },
    // Milliseconds per frame over `frames` frames, each waited for by reading one pixel back.
    time(source, uniforms, width, height, frames) {
      const pixel = new Uint8Array(4);
      draw(source, uniforms, width, height);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      const start = performance.now();
      for (let frame = 0; frame < frames; frame += 1) {
        draw(source, { ...uniforms, time: uniforms.time + frame / 60 }, width, height);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      }
      return (performance.now() - start) / frames;
    },
  };
}

// A picture read back from the canvas: `at(x, y)` is [r, g, b] with y counted from the top.
function pictureOf({ pixels, png }, width, height) {
  return {
    width,
    height,
    pixels,
    png: Buffer.from(png.slice(png.indexOf(",") + 1), "base64"),
    at(x, y) {
      const index = (y * width + x) * 4;
      return [pixels[index], pixels[index + 1], pixels[index + 2]];
    },
  };
}

export async function openShaderCanvas(browser) {
  const context = await browser.newContext({ viewport: { width: 400, height: 300 } });
  const page = await context.newPage();
  await page.setContent("<!doctype html><body></body>");
  await page.evaluate(installRenderer, fullScreenVertexShader);
  return {
    async render(source, uniforms, { width = 160, height = 90 } = {}) {
      const raw = await page.evaluate(
        ([s, u, w, h]) => window.__lfShader.render(s, u, w, h),
        [source, uniforms, width, height],
      );
      return pictureOf(raw, width, height);
    },
    async msPerFrame(source, uniforms, { width, height, frames }) {
      return page.evaluate(
        ([s, u, w, h, n]) => window.__lfShader.time(s, u, w, h, n),
        [source, uniforms, width, height, frames],
      );
    },
    close: () => context.close(),
  };
}
