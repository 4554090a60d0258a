import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const CONFIG_KEY = "lumiframe.config.v2";
const REPO_ROOT = fileURLToPath(new URL("../..", import.meta.url));
const CATALOGUE = JSON.parse(readFileSync(join(REPO_ROOT, "data/builtin-catalog.json"), "utf8"));
const BUILTIN_SCENES = CATALOGUE.filter((item) => item.kind === "scene");

function storedConfig(item) {
  return JSON.stringify({ wallpapers: [item], assignments: [{ monitorId: "*", wallpaperId: item.id, fit: "cover" }] });
}

// Records the size of every canvas that asks for WebGL2 when it draws; with `withoutWebgl2` set
// the page gets no WebGL2 at all.
function canvasProbe(withoutWebgl2) {
  const original = HTMLCanvasElement.prototype.getContext;
  window.__lfWebglCanvases = [];
  HTMLCanvasElement.prototype.getContext = function getContext(type, options) {
    if (type === "webgl2" && withoutWebgl2) return null;
    const context = original.call(this, type, options);
    if (type === "webgl2" && context) window.__lfWebglCanvases.push(this);
    return context;
  };
}

async function openScene(session, item, { viewport, withoutWebgl2 = false }) {
  const view = await openPage(session, {
    storage: { [CONFIG_KEY]: storedConfig(item) },
    query: "?mode=screensaver",
    viewport,
  });
  await view.page.addInitScript(canvasProbe, withoutWebgl2);
  await view.page.reload();
  await view.page.waitForFunction(
    () => typeof document.querySelector(".lf-stage-canvas")?.__lfRenderNow === "function",
  );
  return view;
}

// Draws one frame now and reads it back: size, distinct colours, brightness spread, the pixels
// of the lower quarter (lake and particles, below the widgets) and a PNG of the whole picture.
async function readScene(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector(".lf-stage-canvas");
    canvas.__lfRenderNow();
    const context = canvas.getContext("2d");
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const colours = new Set();
    let darkest = 255;
    let brightest = 0;
    for (let index = 0; index < data.length; index += 4) {
      colours.add((data[index] << 16) | (data[index + 1] << 8) | data[index + 2]);
      const light = (data[index] + data[index + 1] + data[index + 2]) / 3;
      darkest = Math.min(darkest, light);
      brightest = Math.max(brightest, light);
    }
    const lowerTop = Math.floor(canvas.height * 0.75);
    const lower = Array.from(context.getImageData(0, lowerTop, canvas.width, canvas.height - lowerTop).data);
    const webgl = window.__lfWebglCanvases.map((probe) => [probe.width, probe.height]);
    return {
      width: canvas.width,
      height: canvas.height,
      colours: colours.size,
      spread: brightest - darkest,
      lower,
      webgl,
      png: canvas.toDataURL("image/png"),
    };
  });
}

function keepPicture(name, png) {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `${name}.png`), Buffer.from(png.replace(/^data:image\/png;base64,/, ""), "base64"));
}

function changedPixels(first, second) {
  let changed = 0;
  for (let index = 0; index < first.length; index += 4) {
    const delta =
      Math.abs(first[index] - second[index]) +
      Math.abs(first[index + 1] - second[index + 1]) +
      Math.abs(first[index + 2] - second[index + 2]);
    if (delta > 6) changed += 1;
  }
  return changed;
}

function pageErrors(view) {
  return view.problems.filter((problem) => problem.startsWith("page error"));
}

describe("scene stage in the browser", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const item of BUILTIN_SCENES) {
    for (const withoutWebgl2 of [false, true]) {
      const how = withoutWebgl2 ? "the 2-D fallback" : "the WebGL2 backdrop";
      it(`${item.id} paints a varied, moving picture with ${how}`, async () => {
        const view = await openScene(session, item, { viewport: { width: 960, height: 540 }, withoutWebgl2 });
        try {
          const first = await readScene(view.page);
          keepPicture(`${item.id}${withoutWebgl2 ? "-fallback" : ""}`, first.png);
          assert.deepEqual([first.width, first.height], [960, 540]);
          assert.ok(first.colours > 400, `only ${first.colours} colours`);
          assert.ok(first.spread > 60, `brightness spread ${first.spread}`);
          assert.equal(first.webgl.length, withoutWebgl2 ? 0 : 1);
          await view.page.waitForTimeout(700);
          const second = await readScene(view.page);
          const moved = changedPixels(first.lower, second.lower);
          assert.ok(moved > 200, `only ${moved} pixels of the lower quarter changed`);
          assert.deepEqual(pageErrors(view), []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("draws the backdrop of a 3840-wide target at 2560 x 1440 and copies it up", async () => {
    const view = await openScene(session, BUILTIN_SCENES[0], { viewport: { width: 3840, height: 2160 } });
    try {
      const picture = await readScene(view.page);
      keepPicture("scene-3840", picture.png);
      assert.deepEqual([picture.width, picture.height], [3840, 2160]);
      assert.deepEqual(picture.webgl, [[2560, 1440]]);
      assert.ok(picture.colours > 400, `only ${picture.colours} colours`);
      assert.deepEqual(pageErrors(view), []);
    } finally {
      await view.close();
    }
  });
});
