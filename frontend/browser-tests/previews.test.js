import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { build } from "vite";
import { ARTIFACTS, launchBrowser, openPage, startSession } from "./browser.js";

const FRONTEND = fileURLToPath(new URL("..", import.meta.url));
const REPO_ROOT = join(FRONTEND, "..");
const BUILTINS = JSON.parse(readFileSync(join(REPO_ROOT, "data/builtin-catalog.json"), "utf8"));

// The page's preview service as one classic script that sets window.lfPreviews.
async function previewBundle() {
  const output = await build({
    configFile: false,
    root: FRONTEND,
    logLevel: "warn",
    build: {
      write: false,
      minify: false,
      lib: {
        entry: join(FRONTEND, "src/wallpaper/preview/pagePreviews.js"),
        formats: ["iife"],
        name: "lfPreviews",
        fileName: () => "previews.js",
      },
    },
  });
  return output[0].output[0].code;
}

// Probes a page with no WebGL2 at all.
function withoutWebgl2() {
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function getContext(type, options) {
    return type === "webgl2" ? null : original.call(this, type, options);
  };
}

// In the page: decodes a data URL and describes its pixels: size, distinct colours, brightness
// spread, the mean colour and a 48 × 27 grey thumbnail for comparing pictures.
async function describePicture(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
  const colours = new Set();
  const mean = [0, 0, 0];
  let darkest = 255;
  let brightest = 0;
  for (let index = 0; index < data.length; index += 4) {
    colours.add((data[index] << 16) | (data[index + 1] << 8) | data[index + 2]);
    for (let channel = 0; channel < 3; channel += 1) mean[channel] += data[index + channel];
    const light = (data[index] + data[index + 1] + data[index + 2]) / 3;
    darkest = Math.min(darkest, light);
    brightest = Math.max(brightest, light);
  }
  const pixels = data.length / 4;
  const small = document.createElement("canvas");
  small.width = 48;
  small.height = 27;
  const smallContext = small.getContext("2d");
  smallContext.drawImage(image, 0, 0, 48, 27);
  const grey = [];
  const smallData = smallContext.getImageData(0, 0, 48, 27).data;
  for (let index = 0; index < smallData.length; index += 4) {
    grey.push((smallData[index] + smallData[index + 1] + smallData[index + 2]) / 3);
  }
  return {
    width: canvas.width,
    height: canvas.height,
    colours: colours.size,
    spread: brightest - darkest,
    mean: mean.map((sum) => sum / pixels),
    grey,
  };
}

function meanDifference(first, second) {
  let sum = 0;
  for (let index = 0; index < first.length; index += 1) sum += Math.abs(first[index] - second[index]);
  return sum / first.length;
}

function keepJpeg(name, url) {
  mkdirSync(ARTIFACTS, { recursive: true });
  writeFileSync(join(ARTIFACTS, `${name}.jpg`), Buffer.from(url.replace(/^data:image\/jpeg;base64,/, ""), "base64"));
}

const RED = `#version 300 es
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
`;
const BLUE = RED.replace("1.0, 0.0, 0.0", "0.0, 0.0, 1.0");

describe("procedural previews in the browser", () => {
  let browser;
  let bundle;
  before(async () => {
    bundle = await previewBundle();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  async function openPreviews({ webgl2 = true } = {}) {
    const context = await browser.newContext();
    if (!webgl2) await context.addInitScript(withoutWebgl2);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.setContent("<!doctype html><html><body></body></html>");
    await page.addScriptTag({ content: bundle });
    return {
      page,
      errors,
      // Every item's preview through requestPreview, as the cards ask for it.
      request: (items) =>
        page.evaluate(
          (list) =>
            Promise.all(
              list.map(
                (item) => new Promise((resolve) => window.lfPreviews.pagePreviews.requestPreview(item, resolve)),
              ),
            ),
          items,
        ),
      build: (item) => page.evaluate((one) => window.lfPreviews.pagePreviews.buildPreview(one), item),
      describe: (url) => page.evaluate(describePicture, url),
      close: () => context.close(),
    };
  }

  it("gives the ten built-ins ten distinct, varied 480 x 270 JPEG pictures", async () => {
    assert.equal(BUILTINS.length, 10);
    const view = await openPreviews();
    try {
      const urls = await view.request(BUILTINS);
      const pictures = [];
      for (const [index, item] of BUILTINS.entries()) {
        const url = urls[index];
        assert.match(url, /^data:image\/jpeg;base64,/, item.id);
        keepJpeg(`preview-${item.id}`, url);
        const picture = await view.describe(url);
        assert.deepEqual([picture.width, picture.height], [480, 270], item.id);
        assert.ok(picture.colours > 300, `${item.id}: only ${picture.colours} colours`);
        assert.ok(picture.spread > 40, `${item.id}: brightness spread ${picture.spread}`);
        pictures.push({ id: item.id, ...picture });
      }
      assert.equal(new Set(urls).size, 10);
      for (let first = 0; first < pictures.length; first += 1) {
        for (let second = first + 1; second < pictures.length; second += 1) {
          const apart = meanDifference(pictures[first].grey, pictures[second].grey);
          const tint = meanDifference(pictures[first].mean, pictures[second].mean);
          assert.ok(
            apart > 3 || tint > 3,
            `${pictures[first].id} and ${pictures[second].id} look alike (grey ${apart}, tint ${tint})`,
          );
        }
      }
      // Asked again, every preview comes from the cache unchanged.
      const cached = await view.page.evaluate(
        (list) => list.map((item) => window.lfPreviews.pagePreviews.cachedPreview(item)),
        BUILTINS,
      );
      assert.deepEqual(cached, urls);
      assert.deepEqual(view.errors, []);
    } finally {
      await view.close();
    }
  });

  it("draws custom code as written, keeps two codes of one length apart and gives none for broken code", async () => {
    assert.equal(RED.length, BLUE.length);
    const view = await openPreviews();
    try {
      const shaderOf = (customGlsl) => ({ kind: "shader", shader: { preset: "aurora", customGlsl } });
      const [red, blue] = await view.request([shaderOf(RED), shaderOf(BLUE)]);
      const redPicture = await view.describe(red);
      const bluePicture = await view.describe(blue);
      assert.ok(redPicture.mean[0] > 240 && redPicture.mean[2] < 15, `red preview ${redPicture.mean}`);
      assert.ok(bluePicture.mean[2] > 240 && bluePicture.mean[0] < 15, `blue preview ${bluePicture.mean}`);
      const broken = shaderOf(RED.replace("void main() {", "void main() { float x = ;"));
      assert.equal(await view.build(broken), null);
      assert.equal(await view.build(broken), null);
      assert.deepEqual(view.errors, []);
    } finally {
      await view.close();
    }
  });

  it("without WebGL2 gives no shader preview and scene previews from the 2-D landscape", async () => {
    const view = await openPreviews({ webgl2: false });
    try {
      const shader = BUILTINS.find((item) => item.kind === "shader");
      assert.equal(await view.build(shader), null);
      const scenes = BUILTINS.filter((item) => item.kind === "scene");
      const urls = await view.request(scenes);
      for (const [index, item] of scenes.entries()) {
        keepJpeg(`preview-${item.id}-fallback`, urls[index]);
        const picture = await view.describe(urls[index]);
        assert.ok(picture.colours > 300, `${item.id}: only ${picture.colours} colours`);
        assert.ok(picture.spread > 40, `${item.id}: brightness spread ${picture.spread}`);
      }
      assert.equal(new Set(urls).size, scenes.length);
      assert.deepEqual(view.errors, []);
    } finally {
      await view.close();
    }
  });

  it("shows the ten built-ins' previews on the library cards of the built page", async () => {
    const session = await startSession();
    try {
      const view = await openPage(session, { viewport: { width: 1600, height: 1400 } });
      const { page } = view;
      const builtinImages = () =>
        page.evaluate(() =>
          [...document.querySelectorAll(".library-card[data-id^='builtin-']")].map((card) => [
            card.dataset.id,
            card.querySelector("img")?.getAttribute("src") ?? null,
          ]),
        );
      await page.waitForFunction(
        () => {
          const cards = [...document.querySelectorAll(".library-card[data-id^='builtin-']")];
          return (
            cards.length === 10 && cards.every((card) => card.querySelector("img")?.src.startsWith("data:image/jpeg"))
          );
        },
        null,
        { timeout: 30000 },
      );
      const images = await builtinImages();
      assert.deepEqual(images.map(([id]) => id).sort(), BUILTINS.map((item) => item.id).sort());
      assert.equal(new Set(images.map(([, src]) => src)).size, 10);
      await page.waitForFunction(() =>
        [...document.querySelectorAll(".library-card img")].every((image) => image.complete),
      );
      mkdirSync(ARTIFACTS, { recursive: true });
      await page.screenshot({ path: join(ARTIFACTS, "preview-library-cards.png"), fullPage: true });
      assert.deepEqual(
        view.problems.filter((problem) => problem.startsWith("page error")),
        [],
      );
      await view.close();
    } finally {
      await session.close();
    }
  });
});
