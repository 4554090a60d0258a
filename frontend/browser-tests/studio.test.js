import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const CONFIG_KEY = "lumiframe.config.v2";
const THEMES = ["dark", "light", "eyecare"];
const LABELS = {
  zh: { scene: "动态场景", shader: "实时光影", save: "保存到壁纸库", brightness: "亮度" },
  en: { scene: "Live Scene", shader: "Shader", save: "Save to Library", brightness: "Brightness" },
};

const CLIP = {
  id: "clip-sea",
  title: "海浪黄昏",
  path: "/media/sea.mp4",
  kind: "video",
  width: 1920,
  height: 1080,
  tags: ["海"],
};

function storage(locale, theme) {
  return {
    "lumiframe.locale.v1": locale,
    "lumiframe.ui.theme": theme,
    [CONFIG_KEY]: JSON.stringify({ wallpapers: [CLIP], settings: { uiTheme: theme } }),
  };
}

const storedConfig = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), CONFIG_KEY);

// A pointer press (and a short drag) at the given fractions of the stage box.
async function paint(page, x, y) {
  const box = await page.locator(".studio-stage").boundingBox();
  await page.mouse.move(box.x + box.width * x, box.y + box.height * y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * x + 2, box.y + box.height * y + 1);
  await page.mouse.up();
}

// The stage canvas has drawn something other than one flat colour.
const stageDrawn = (page) =>
  page.waitForFunction(() => {
    const canvas = document.querySelector(".studio-stage canvas");
    if (!canvas || !canvas.width) return false;
    const probe = document.createElement("canvas");
    probe.width = 32;
    probe.height = 18;
    const context = probe.getContext("2d");
    context.drawImage(canvas, 0, 0, 32, 18);
    const data = context.getImageData(0, 0, 32, 18).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add(`${data[i] >> 3},${data[i + 1] >> 3},${data[i + 2] >> 3}`);
    return colours.size > 8;
  });

describe("creative studio and adjust dialog in the browser", () => {
  let session;
  before(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const [locale, labels] of Object.entries(LABELS)) {
    for (const theme of THEMES) {
      it(`composes, paints and saves a scene and a shader in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, {
          storage: storage(locale, theme),
          viewport: { width: 1440, height: 900 },
        });
        const { page } = view;
        try {
          await page.click(".shell-nav__item[data-view='studio']");
          await page.waitForSelector(".studio[data-mode='scene']");
          assert.equal(await page.textContent("[data-action='mode'][data-mode='scene']"), labels.scene);
          await stageDrawn(page);

          await page.click("[data-action='brush'][data-brush='windSway']");
          await paint(page, 0.25, 0.4);
          await paint(page, 0.7, 0.6);
          await page.waitForSelector(".studio-region >> nth=1");
          assert.equal(await page.textContent(".studio-stage__badge"), "动态涂抹模式 · 已绘制 2/16 区域");
          writeFileSync(join(ARTIFACTS, `studio-scene-${locale}-${theme}.png`), await page.screenshot());

          await page.fill("[data-field='title']", "风中湖");
          await page.fill("[data-field='tags']", "湖，风 原创");
          await page.click("[data-action='save']");
          await page.waitForSelector(".shell-toast:text-is('已保存作品「风中湖」到壁纸库')");
          const saved = (await storedConfig(page)).wallpapers.find((item) => item.title === "风中湖");
          assert.equal(saved.kind, "scene");
          assert.deepEqual(saved.tags, ["湖", "风", "原创"]);
          const regions = saved.scene.photoMotion.regions;
          assert.equal(regions.length, 2);
          for (const [region, [x, y]] of regions.map((r, i) => [
            r,
            [
              [0.25, 0.4],
              [0.7, 0.6],
            ][i],
          ])) {
            assert.ok(Math.abs(region.x - x) < 0.01 && Math.abs(region.y - y) < 0.01, JSON.stringify(region));
            assert.equal(region.effect, "windSway");
          }
          assert.equal(saved.scene.photoMotion.enabled, true);
          assert.match(saved.thumbnail ?? "", /^data:image\/png/);

          await page.click("[data-action='mode'][data-mode='shader']");
          await page.click("[data-action='shader-preset'][data-preset='nebula']");
          assert.equal(await page.getAttribute("input[data-field='colorA']", "value"), "#a855f7");
          await stageDrawn(page);
          writeFileSync(join(ARTIFACTS, `studio-shader-${locale}-${theme}.png`), await page.screenshot());

          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }

    it(`adjusts a video from its card and stores the values in ${locale}`, async () => {
      const view = await openPage(session, {
        storage: storage(locale, "dark"),
        viewport: { width: 1440, height: 900 },
      });
      const { page } = view;
      try {
        await page.click(".library-card[data-id='clip-sea'] [data-action='adjust']");
        await page.waitForSelector(".adjust-dialog");
        assert.match(await page.textContent(".adjust-dialog"), new RegExp(`${labels.brightness}：100%`));
        await page.click("[data-action='preset'][data-preset='presetMono']");
        await page.click("[data-action='audio-policy'][data-policy='custom']");
        await page.locator("input[data-field='brightness']").fill("1.3");
        writeFileSync(join(ARTIFACTS, `adjust-${locale}.png`), await page.screenshot());
        await page.click(".adjust-dialog [data-action='save']");
        await page.waitForSelector(".shell-toast:text-is('已保存画面调色与倍速设置')");
        const [clip] = (await storedConfig(page)).wallpapers;
        assert.deepEqual(
          [clip.adjustments.brightness, clip.adjustments.saturation, clip.adjustments.volumeOverride],
          [1.3, 0, 0.6],
        );
        assert.match(
          await page.getAttribute(".library-card[data-id='clip-sea'] [data-action='adjust']", "class"),
          /is-changed/,
        );
        // The stages ask for the video file, which this page does not have.
        const missingVideo = (text) => /404 \(Not Found\)/.test(text);
        assert.deepEqual(
          view.problems.filter((text) => !missingVideo(text)),
          [],
        );
      } finally {
        await view.close();
      }
    });
  }
});
