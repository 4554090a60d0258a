import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openPage, startSession } from "./browser.js";

const CONFIG_KEY = "lumiframe.config.v2";

// A library whose first assigned item is the given shader, as the in-browser store keeps it.
function storedShaderConfig(shader) {
  const item = { id: "stage-test-shader", title: "Stage test", path: "", kind: "shader", shader };
  return JSON.stringify({ wallpapers: [item], assignments: [{ monitorId: "*", wallpaperId: item.id, fit: "cover" }] });
}

// Draws one frame and reads the canvas back: how many distinct colours, and the spread of
// brightness between the darkest and the brightest pixel.
async function readStageCanvas(page) {
  await page.waitForFunction(() => typeof document.querySelector(".lf-stage-canvas")?.__lfRenderNow === "function");
  return page.evaluate(() => {
    const canvas = document.querySelector(".lf-stage-canvas");
    canvas.__lfRenderNow();
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext("2d");
    context.drawImage(canvas, 0, 0);
    const { data } = context.getImageData(0, 0, copy.width, copy.height);
    const colours = new Set();
    let darkest = 255;
    let brightest = 0;
    for (let index = 0; index < data.length; index += 4) {
      colours.add((data[index] << 16) | (data[index + 1] << 8) | data[index + 2]);
      const light = (data[index] + data[index + 1] + data[index + 2]) / 3;
      darkest = Math.min(darkest, light);
      brightest = Math.max(brightest, light);
    }
    return { width: copy.width, height: copy.height, colours: colours.size, spread: brightest - darkest };
  });
}

// Plain red everywhere: a picture with one colour.
const UNIFORM_RED = `#version 300 es
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
`;

describe("shader stage in the browser", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  async function stageOf(shader) {
    return openPage(session, {
      storage: { [CONFIG_KEY]: storedShaderConfig(shader) },
      query: "?mode=screensaver",
      viewport: { width: 320, height: 200 },
    });
  }

  it("draws the aurora preset as a picture with many colours", async () => {
    const view = await stageOf({ preset: "aurora", colorA: "#34d399", colorB: "#38bdf8", colorC: "#070e1d" });
    try {
      const picture = await readStageCanvas(view.page);
      assert.ok(picture.width >= 320 && picture.height >= 200, `canvas ${picture.width}x${picture.height}`);
      assert.ok(picture.colours > 200, `only ${picture.colours} colours`);
      assert.ok(picture.spread > 20, `brightness spread ${picture.spread}`);
      assert.deepEqual(
        view.problems.filter((problem) => problem.startsWith("page error")),
        [],
      );
    } finally {
      await view.close();
    }
  });

  it("draws a working custom shader as written", async () => {
    const view = await stageOf({ preset: "aurora", customGlsl: UNIFORM_RED });
    try {
      const picture = await readStageCanvas(view.page);
      assert.equal(picture.colours, 1);
    } finally {
      await view.close();
    }
  });

  it("falls back to the preset when the custom shader does not compile", async () => {
    const broken = UNIFORM_RED.replace("void main() {", "void main() { float x = ;");
    const view = await stageOf({ preset: "aurora", customGlsl: broken });
    try {
      const picture = await readStageCanvas(view.page);
      assert.ok(picture.colours > 200, `only ${picture.colours} colours`);
    } finally {
      await view.close();
    }
  });
});
