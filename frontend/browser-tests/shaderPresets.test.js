import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, launchBrowser } from "./browser.js";
import { openShaderCanvas, restingUniforms } from "./shaderCanvas.js";
import { fragmentShaderFor, presetIds } from "../src/wallpaper/shaderPresets.js";
import { FALLBACK_SHADER_CONFIG, staticUniforms } from "../src/wallpaper/shaderSettings.js";

const LARGE = { width: 640, height: 360 };
const TUBES = 32;

function keep(picture, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `shader-${name}.png`), picture.png);
}

const brightness = ([r, g, b]) => (r + g + b) / 3;

function colourCount(picture) {
  const colours = new Set();
  for (let index = 0; index < picture.pixels.length; index += 4) {
    const [r, g, b] = picture.pixels.slice(index, index + 3);
    colours.add((r << 16) | (g << 8) | b);
  }
  return colours.size;
}

// Share of pixels that differ by more than the dither can explain.
function changedShare(first, second) {
  let changed = 0;
  for (let index = 0; index < first.pixels.length; index += 4) {
    const delta = Math.max(...[0, 1, 2].map((c) => Math.abs(first.pixels[index + c] - second.pixels[index + c])));
    if (delta > 3) changed += 1;
  }
  return changed / (first.pixels.length / 4);
}

// Height above the bottom (0..1) of a picture row counted from the top.
const heightOfRow = (picture, row) => 1 - (row + 0.5) / picture.height;
const rowAtHeight = (picture, height) => Math.round((1 - height) * picture.height - 0.5);

// The row between the heights `low` and `high` where the mean brightness of the given columns peaks.
function brightestRow(picture, columns, low, high) {
  let best = { row: -1, light: -1 };
  for (let row = rowAtHeight(picture, high); row <= rowAtHeight(picture, low); row += 1) {
    const light = columns.reduce((sum, x) => sum + brightness(picture.at(x, row)), 0) / columns.length;
    if (light > best.light) best = { row, light };
  }
  return heightOfRow(picture, best.row);
}

// The row boundary between `low` and `high` about which the picture's vertical brightness changes
// best mirror themselves over `reach` rows: the line where a lake meets what it reflects.
function mirrorAxis(picture, low, high, reach) {
  const change = (x, row) => brightness(picture.at(x, row + 1)) - brightness(picture.at(x, row));
  let best = { row: -1, score: -Infinity };
  for (let row = rowAtHeight(picture, high); row <= rowAtHeight(picture, low); row += 1) {
    let together = 0;
    let above = 0;
    let below = 0;
    for (let k = 0; k < reach; k += 1) {
      for (let x = 0; x < picture.width; x += 1) {
        const up = change(x, row - 2 - k);
        const down = -change(x, row + k);
        together += up * down;
        above += up * up;
        below += down * down;
      }
    }
    const score = together / Math.sqrt(above * below + 1e-9);
    if (score > best.score) best = { row, score };
  }
  return 1 - best.row / picture.height;
}

// Each spectrum tube's centre column, and how high its lit glass reaches above the floor line
// (in picture heights), found where its centre column's light falls to half way to the dark room.
function tubeHeights(picture, floor) {
  const columns = Array.from({ length: TUBES }, (_, i) =>
    Math.round((0.08 + ((i + 0.5) * 0.84) / TUBES) * picture.width - 0.5),
  );
  const start = rowAtHeight(picture, floor + 0.03);
  return columns.map((x) => {
    const lit = brightness(picture.at(x, start));
    const room = brightness(picture.at(x, rowAtHeight(picture, 0.97)));
    const threshold = (lit + room) / 2;
    let row = start;
    while (row > 0 && brightness(picture.at(x, row - 1)) > threshold) row -= 1;
    return { x, height: 1 - row / picture.height - floor };
  });
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

describe("built-in shader presets in the browser", () => {
  let browser;
  let canvas;
  before(async () => {
    browser = await launchBrowser();
    canvas = await openShaderCanvas(browser);
  });
  after(async () => {
    await browser?.close();
  });

  it("has eight presets", () => {
    assert.deepEqual(presetIds(), [
      "aurora",
      "nebula",
      "ocean",
      "clouds",
      "rainwindow",
      "cybergrid",
      "silk",
      "spectrum",
    ]);
  });

  for (const id of presetIds()) {
    it(`draws ${id} as a varied picture that moves even at speed 0`, async () => {
      const fixed = staticUniforms({ ...FALLBACK_SHADER_CONFIG, preset: id, speed: 0 });
      const uniforms = restingUniforms({ speed: fixed.speed, bass: 0.35, mid: 0.3, treble: 0.3 });
      const first = await canvas.render(fragmentShaderFor(id), uniforms);
      const later = await canvas.render(fragmentShaderFor(id), { ...uniforms, time: uniforms.time + 4 });
      keep(first, id);
      keep(await canvas.render(fragmentShaderFor(id), uniforms, LARGE), `${id}-large`);
      const lights = [];
      for (let index = 0; index < first.pixels.length; index += 4) {
        lights.push(brightness(first.pixels.slice(index, index + 3)));
      }
      const spread = Math.max(...lights) - Math.min(...lights);
      assert.ok(colourCount(first) > 300, `${id}: only ${colourCount(first)} colours`);
      assert.ok(spread > 40, `${id}: brightness spread ${spread}`);
      const moved = changedShare(first, later);
      assert.ok(moved > 0.02, `${id}: only ${(moved * 100).toFixed(2)} % of the pixels changed in 4 s`);
    });
  }

  it("puts the horizons and the spectrum floor where they belong with the pointer at rest", async () => {
    const aurora = await canvas.render(fragmentShaderFor("aurora"), restingUniforms(), LARGE);
    const grid = await canvas.render(fragmentShaderFor("cybergrid"), restingUniforms(), LARGE);
    const spectrum = await canvas.render(fragmentShaderFor("spectrum"), restingUniforms(), LARGE);
    const margins = (picture, share) => {
      const edge = Math.floor(picture.width * share);
      return [...Array(edge).keys(), ...Array.from({ length: edge }, (_, i) => picture.width - 1 - i)];
    };
    const tolerance = 2.5 / LARGE.height;
    const cases = [
      ["aurora lake horizon", mirrorAxis(aurora, 0.25, 0.5, 10), 0.355],
      ["cybergrid horizon", mirrorAxis(grid, 0.38, 0.62, 10), 0.48],
      ["spectrum floor line", brightestRow(spectrum, margins(spectrum, 0.05), 0.2, 0.6), 0.34],
    ];
    for (const [name, found, expected] of cases) {
      assert.ok(Math.abs(found - expected) <= tolerance, `${name} at ${found.toFixed(4)}, expected ${expected}`);
    }
  });

  it("shows the spectrum's idle wave with silent bands and full tubes with loud ones", async () => {
    const silent = await canvas.render(fragmentShaderFor("spectrum"), restingUniforms(), LARGE);
    const loud = await canvas.render(
      fragmentShaderFor("spectrum"),
      restingUniforms({ spectrum: Array(16).fill(1) }),
      LARGE,
    );
    keep(silent, "spectrum-silent");
    keep(loud, "spectrum-loud");
    const idle = tubeHeights(silent, 0.34).map((tube) => tube.height);
    const middle = mean(idle.slice(12, 20));
    const outer = mean([...idle.slice(0, 4), ...idle.slice(-4)]);
    assert.ok(middle > outer + 0.008, `idle middle ${middle.toFixed(3)} vs outer ${outer.toFixed(3)}`);
    assert.ok(Math.max(...idle) < 0.44 * 0.12 + 0.02, `idle tubes reach ${Math.max(...idle).toFixed(3)}`);
    for (const tube of tubeHeights(loud, 0.34)) {
      assert.ok(Math.abs(tube.height - 0.44) < 0.02, `tube at x ${tube.x} reaches ${tube.height.toFixed(3)}, not 0.44`);
    }
  });

  it("gives every spectrum tube the same colour when colours A and B match", async () => {
    const chroma = async (colorA, colorB) => {
      const uniforms = restingUniforms({ colorA, colorB, spectrum: Array(16).fill(0.6) });
      const picture = await canvas.render(fragmentShaderFor("spectrum"), uniforms, LARGE);
      const top = rowAtHeight(picture, 0.34 + 0.44 * 0.6 * 0.7);
      // Averaged over a few rows so that the core's ticks even out.
      const shares = tubeHeights(picture, 0.34).map(({ x }) => {
        const sum = [0, 0, 0];
        for (let row = top; row < top + 16; row += 1) picture.at(x, row).forEach((value, c) => (sum[c] += value));
        const total = sum[0] + sum[1] + sum[2];
        return [sum[0] / total, sum[1] / total];
      });
      return {
        picture,
        spread: Math.max(
          ...[0, 1].map((c) => Math.max(...shares.map((s) => s[c])) - Math.min(...shares.map((s) => s[c]))),
        ),
      };
    };
    const same = await chroma([0.95, 0.35, 0.2], [0.95, 0.35, 0.2]);
    const apart = await chroma([0.95, 0.35, 0.2], [0.2, 0.4, 0.95]);
    keep(same.picture, "spectrum-one-colour");
    assert.ok(same.spread < 0.02, `tube colours spread ${same.spread.toFixed(3)} with A equal to B`);
    assert.ok(apart.spread > 0.15, `tube colours spread only ${apart.spread.toFixed(3)} with A and B apart`);
  });
});
