// Every built-in wallpaper on the suite's Xvfb screen: each draws its own moving picture, stops
// while the engine is paused, and a scene's clock shows the time of day.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  assignEverywhere,
  changedShare,
  invoker,
  mainWindow,
  monitorRects,
  screenshot,
  waitForMovingPicture,
  waitForWallpaperWindows,
} from "./lib/playback.mjs";
import { artifactsDir, makeSandbox, repoRoot, waitFor } from "./lib/sandbox.mjs";
import { cropShot, savePng } from "./lib/screen.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";

const BUILTIN_IDS = JSON.parse(fs.readFileSync(path.join(repoRoot, "data/builtin-catalog.json"), "utf8")).map(
  (item) => item.id,
);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const GRID = { columns: 32, rows: 18 };

// The mean colour of each cell of a grid over the rectangle, ignoring pixels in the holes;
// cells mostly under a hole are null.
function colourLayout(shot, rect, holes) {
  const inHole = (x, y) => holes.some((h) => x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height);
  const cells = [];
  for (let row = 0; row < GRID.rows; row++) {
    for (let column = 0; column < GRID.columns; column++) {
      const left = rect.x + Math.floor((column * rect.width) / GRID.columns);
      const top = rect.y + Math.floor((row * rect.height) / GRID.rows);
      const right = rect.x + Math.floor(((column + 1) * rect.width) / GRID.columns);
      const bottom = rect.y + Math.floor(((row + 1) * rect.height) / GRID.rows);
      const sum = [0, 0, 0];
      let seen = 0;
      let total = 0;
      for (let y = top; y < bottom; y += 3) {
        for (let x = left; x < right; x += 3) {
          total++;
          if (inHole(x, y)) continue;
          const at = (y * shot.width + x) * 3;
          for (let c = 0; c < 3; c++) sum[c] += shot.rgb[at + c];
          seen++;
        }
      }
      cells.push(seen * 2 > total ? sum.map((value) => value / seen) : null);
    }
  }
  return cells;
}

// The mean difference of the cells both layouts show, per colour channel (0..255).
function layoutDistance(first, second) {
  let sum = 0;
  let count = 0;
  first.forEach((cell, index) => {
    const other = second[index];
    if (!cell || !other) return;
    for (let c = 0; c < 3; c++) sum += Math.abs(cell[c] - other[c]);
    count += 3;
  });
  return count ? sum / count : 0;
}

const DISTINCT_LAYOUT = 6;

// The clock line of a scene's centred widgets on the 1920 × 1080 screen: 96 px text with its
// baseline at 0.42 of the height, centred.
const CLOCK = { x: 960, baseline: 453.6, font: '600 96px "Segoe UI Variable", "PingFang SC", sans-serif' };
const CLOCK_RECT = { x: 600, y: 360, width: 720, height: 110 };
const BRIGHT = 170;

// Which pixels of the rectangle are bright text: a byte (0 or 1) a pixel, rows top to bottom.
function brightMask(shot, rect) {
  const part = cropShot(shot, rect);
  const mask = new Uint8Array(part.width * part.height);
  for (let at = 0; at < mask.length; at++) {
    const [r, g, b] = part.rgb.subarray(at * 3, at * 3 + 3);
    mask[at] = Math.min(r, g, b) > BRIGHT ? 1 : 0;
  }
  return mask;
}

// The best overlap (intersection over union) of two masks of one size, the second shifted by up
// to `reach` pixels each way; only the columns from..to of the second count.
function bestOverlap(first, second, { width, height }, { from = 0, to = width, reach = 3 } = {}) {
  let best = 0;
  for (let dy = -reach; dy <= reach; dy++) {
    for (let dx = -reach; dx <= reach; dx++) {
      let both = 0;
      let either = 0;
      for (let y = Math.max(0, dy); y < Math.min(height, height + dy); y++) {
        for (let x = Math.max(0, dx, from + dx); x < Math.min(width, width + dx, to + dx); x++) {
          const a = first[y * width + x];
          const b = second[(y - dy) * width + (x - dx)];
          both += a & b;
          either += a | b;
        }
      }
      if (either) best = Math.max(best, both / either);
    }
  }
  return best;
}

// In the main page: the clock texts of the given times (local time, 24-hour) and each drawn as
// the scene draws its clock, as a string of 0 and 1 per pixel of the clock rectangle, with the
// columns the minute's two digits take.
const DRAW_CLOCK_TEXTS = `
  const [times, clock, rect, bright] = arguments;
  const two = (n) => String(n).padStart(2, "0");
  const canvas = document.createElement("canvas");
  canvas.width = rect.width;
  canvas.height = rect.height;
  const context = canvas.getContext("2d");
  return times.map((ms) => {
    const now = new Date(ms);
    const text = [now.getHours(), now.getMinutes(), now.getSeconds()].map(two).join(":");
    context.fillStyle = "#000000";
    context.fillRect(0, 0, rect.width, rect.height);
    context.font = clock.font;
    context.textAlign = "center";
    context.textBaseline = "alphabetic";
    context.fillStyle = "#f4f8ff";
    context.fillText(text, clock.x - rect.x, clock.baseline - rect.y);
    const left = clock.x - rect.x - context.measureText(text).width / 2;
    const minuteFrom = Math.floor(left + context.measureText(text.slice(0, 3)).width);
    const minuteTo = Math.ceil(left + context.measureText(text.slice(0, 5)).width);
    const { data } = context.getImageData(0, 0, rect.width, rect.height);
    let mask = "";
    for (let at = 0; at < data.length; at += 4) mask += Math.min(data[at], data[at + 1], data[at + 2]) > bright ? "1" : "0";
    return { ms, text, minute: now.getMinutes(), mask, minuteFrom, minuteTo };
  });`;

const overlaps = (rect, other) =>
  rect.x < other.x + other.width &&
  other.x < rect.x + rect.width &&
  rect.y < other.y + other.height &&
  other.y < rect.y + rect.height;

describe("the built-in wallpapers on the desktop", () => {
  let sandbox;
  let session;
  let invoke;
  let screen;
  let holes;
  const layouts = new Map();

  before(async () => {
    sandbox = makeSandbox("builtins");
    session = await startSession(sandbox);
    invoke = invoker(session);
    const rects = monitorRects(await invoke("list_monitors"));
    assert.equal(rects.length, 1, "the suite's screen is one monitor");
    screen = rects[0];
  });

  after(async () => {
    await session?.close();
    await sandbox?.remove();
  });

  const paused = async () => (await invoke("engine_status"))?.paused === true;

  async function pauseEngine(value) {
    await invoke("engine_pause", { paused: value, minutes: null });
    await waitFor(async () => (await paused()) === value, { what: `a ${value ? "paused" : "running"} engine` });
  }

  test("the library holds the ten built-ins", async () => {
    assert.equal(BUILTIN_IDS.length, 10);
    const config = await invoke("get_config");
    const ids = new Set(config.wallpapers.map((item) => item.id));
    assert.deepEqual(
      BUILTIN_IDS.filter((id) => !ids.has(id)),
      [],
    );
  });

  for (const id of BUILTIN_IDS) {
    test(`${id} moves on the desktop, stops while paused and moves again on resume`, async () => {
      const previous = [...layouts.values()].at(-1);
      await assignEverywhere(invoke, id);
      await waitForWallpaperWindows(sandbox, 1);
      holes ??= [geometry(mainWindow(sandbox).id)];
      // The page takes the new item on its next event; wait until the old picture is gone.
      if (previous) {
        await waitFor(() => layoutDistance(previous, colourLayout(screenshot(id), screen, holes)) > DISTINCT_LAYOUT, {
          timeoutMs: 20000,
          intervalMs: 500,
          what: `a picture other than the previous built-in's`,
        });
      }
      const [, moving] = await waitForMovingPicture(id, [screen], holes);
      savePng(moving, path.join(artifactsDir(), `builtin-${id}.png`));
      layouts.set(id, colourLayout(moving, screen, holes));

      await pauseEngine(true);
      // The page takes the paused state on its next event; give it a moment.
      await sleep(1500);
      const still = screenshot(`${id}-paused`);
      await sleep(1500);
      const stillLater = screenshot(`${id}-paused`);
      const drift = changedShare(still, stillLater, screen, holes);
      assert.ok(drift < 0.001, `${id} changed ${drift} of the screen while paused`);

      await pauseEngine(false);
      await waitForMovingPicture(`${id}-resumed`, [screen], holes);
    });
  }

  test("a scene's clock shows the time of day", async () => {
    await assignEverywhere(invoke, "builtin-firefly-clock");
    // The main window stands in front of the centre of the screen: move it below the clock.
    const main = mainWindow(sandbox);
    const home = geometry(main.id);
    execFileSync("xdotool", ["windowmove", main.id, "0", String(CLOCK_RECT.y + CLOCK_RECT.height + 40)]);
    try {
      await readClock(main);
    } finally {
      execFileSync("xdotool", ["windowmove", main.id, String(home.x), String(home.y)]);
    }
  });

  async function readClock(main) {
    const moved = await waitFor(
      () => {
        const where = geometry(main.id);
        return !overlaps(where, CLOCK_RECT) && where;
      },
      { what: "the main window below the clock" },
    );
    await waitForMovingPicture("clock", [screen], [moved]);

    const startedAt = await session.execute("return Date.now();");
    const shot = screenshot("clock");
    const endedAt = await session.execute("return Date.now();");
    savePng(cropShot(shot, CLOCK_RECT), path.join(artifactsDir(), "builtin-clock-reading.png"));
    const shown = brightMask(shot, CLOCK_RECT);

    // The seconds the picture may show, and the same clock a few minutes off.
    const seconds = [];
    for (let ms = startedAt - 1500; ms <= endedAt + 1000; ms += 1000) seconds.push(ms);
    const offMinutes = seconds.flatMap((ms) => [-2, -1, 1, 2].map((minutes) => ms + minutes * 60000));
    const drawn = await session.execute(DRAW_CLOCK_TEXTS, [...seconds, ...offMinutes], CLOCK, CLOCK_RECT, BRIGHT);
    const scored = drawn.map((candidate) => {
      const mask = Uint8Array.from(candidate.mask, Number);
      const digits = { from: candidate.minuteFrom, to: candidate.minuteTo };
      return {
        ...candidate,
        overlap: bestOverlap(shown, mask, CLOCK_RECT),
        minuteOverlap: bestOverlap(shown, mask, CLOCK_RECT, digits),
      };
    });
    const report = scored.map((c) => `${c.text} ${c.overlap.toFixed(3)}/${c.minuteOverlap.toFixed(3)}`).join(", ");
    const [read] = [...scored].sort((a, b) => b.overlap - a.overlap);
    assert.ok(
      scored.slice(0, seconds.length).some((c) => c.text === read.text),
      `the clock reads ${read.text}, not a time of the picture's moment (${report})`,
    );
    assert.ok(read.overlap > 0.9, `the clock's text matches poorly: ${report}`);
    // Its minute digits match those of the moment clearly better than those of any other minute.
    // Digits one stroke apart (6, 8, 9) differ by about 0.15 here, while readings of one minute
    // agree to 0.001, so a margin of 0.08 tells minutes apart without depending on which they are.
    const otherMinutes = scored.filter((c) => c.minute !== read.minute);
    const closestOther = Math.max(...otherMinutes.map((c) => c.minuteOverlap));
    assert.ok(read.minuteOverlap - closestOther > 0.08, `another minute matches almost as well: ${report}`);
  }

  test("any two built-ins show different pictures", () => {
    assert.equal(layouts.size, BUILTIN_IDS.length, "every built-in was on the screen");
    const alike = [];
    const entries = [...layouts.entries()];
    for (let first = 0; first < entries.length; first++) {
      for (let second = first + 1; second < entries.length; second++) {
        const distance = layoutDistance(entries[first][1], entries[second][1]);
        if (distance <= DISTINCT_LAYOUT)
          alike.push(`${entries[first][0]}~${entries[second][0]} ${distance.toFixed(1)}`);
      }
    }
    assert.deepEqual(alike, []);
  });
});
