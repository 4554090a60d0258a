// Milliseconds per frame of each built-in shader at 1920x1080 in the browser suite's Chromium.
// Usage: npm run bench:shaders [-- preset...]; BENCH_FRAMES sets the frames timed per preset.
// SwiftShader draws on the CPU, so the numbers compare presets with each other, not with a GPU.

import console from "node:console";
import process from "node:process";
import { launchBrowser } from "../browser-tests/browser.js";
import { openShaderCanvas, restingUniforms } from "../browser-tests/shaderCanvas.js";
import { fragmentShaderFor, presetIds } from "../src/wallpaper/shaderPresets.js";

const SIZE = { width: 1920, height: 1080 };
const frames = Math.max(1, Number(process.env.BENCH_FRAMES) || 3);
const wanted = process.argv.slice(2);
const ids = wanted.length ? presetIds().filter((id) => wanted.includes(id)) : presetIds();

const browser = await launchBrowser();
try {
  const canvas = await openShaderCanvas(browser);
  const uniforms = restingUniforms({ bass: 0.4, mid: 0.3, treble: 0.3, spectrum: Array(16).fill(0.5) });
  console.log(`${SIZE.width}x${SIZE.height}, ${frames} frame(s) each after one warm-up frame`);
  for (const id of ids) {
    const ms = await canvas.msPerFrame(fragmentShaderFor(id), uniforms, { ...SIZE, frames });
    console.log(`${id.padEnd(12)} ${ms.toFixed(1).padStart(9)} ms/frame`);
  }
} finally {
  await browser.close();
}
