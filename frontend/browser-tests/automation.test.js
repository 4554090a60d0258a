import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { createServer } from "vite";
import { launchBrowser } from "./browser.js";

const FRONTEND = fileURLToPath(new URL("..", import.meta.url));
const REPO_ROOT = join(FRONTEND, "..");
const ARTIFACTS = process.env.LUMIFRAME_BROWSER_ARTIFACTS || join(REPO_ROOT, "build/browser-artifacts");
const PREVIEW = "src/automation/preview/index.html";
const CONFIG_KEY = "lumiframe.config.v2";
const BANNER_TITLE = { zh: "自动切换状态", en: "Automation Status" };
const TODAY_LABEL = { zh: "今天", en: "Today" };

// The preview page is served by the dev server; the production build has no such page.
async function startPreviewServer() {
  const server = await createServer({
    root: FRONTEND,
    logLevel: "error",
    cacheDir: join(tmpdir(), "lf-automation-preview-vite"),
    server: { port: 0, strictPort: false, hmr: false },
    optimizeDeps: { include: ["react", "react/jsx-dev-runtime", "react-dom/client", "lucide-react"] },
  });
  await server.listen();
  const { port } = server.httpServer.address();
  return { url: `http://127.0.0.1:${port}/${PREVIEW}`, close: () => server.close() };
}

async function openPreview(browser, url, { locale = "zh", storage = {} } = {}) {
  const context = await browser.newContext({ viewport: { width: 1240, height: 900 } });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem("lf-seeded")) return;
    sessionStorage.setItem("lf-seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
  const page = await context.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${url}?locale=${locale}`);
  await page.waitForSelector(".auto-view [data-action='edit-day']");
  return { page, problems, close: () => context.close() };
}

const storedConfig = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), CONFIG_KEY);

function todayParts() {
  const date = new Date();
  const weekday = date.getDay();
  return {
    year: date.getFullYear(),
    month: date.getMonth() + 1,
    day: date.getDate(),
    weekday: weekday === 0 ? 7 : weekday,
  };
}

describe("automation view in the browser", () => {
  let server;
  let browser;
  before(async () => {
    server = await startPreviewServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const locale of ["zh", "en"]) {
    it(`renders every block in ${locale} and keeps a screenshot`, async () => {
      const view = await openPreview(browser, server.url, { locale });
      try {
        const facts = await view.page.evaluate(() => ({
          banner: document.querySelector(".auto-banner__title").textContent,
          cards: document.querySelectorAll("[data-action='edit-day']").length,
          first: document.querySelector(".auto-day-card__label").textContent,
          templates: document.querySelectorAll("[data-action='rule-template']").length,
          slots: document.querySelectorAll("[data-field='solar-slot']").length,
          locale: document.querySelector(".auto-view").dataset.locale,
        }));
        assert.deepEqual(facts, {
          banner: BANNER_TITLE[locale],
          cards: 7,
          first: TODAY_LABEL[locale],
          templates: 6,
          slots: 4,
          locale,
        });
        mkdirSync(ARTIFACTS, { recursive: true });
        await view.page.screenshot({ path: join(ARTIFACTS, `automation-${locale}.png`), fullPage: true });
        assert.deepEqual(view.problems, []);
      } finally {
        await view.close();
      }
    });
  }

  it("edits today's card for this date only and the in-page engine names the new rule", async () => {
    const view = await openPreview(browser, server.url);
    const { page } = view;
    try {
      const { year, month, day } = todayParts();
      const before = await storedConfig(page);
      const second = before?.wallpapers?.[1]?.id;
      await page.click("[data-action='edit-day'][data-day-index='0']");
      await page.click("[data-action='day-scope'][data-value='exactDate']");
      const picked = second ?? (await page.getAttribute("[data-action='day-wallpaper'] >> nth=1", "data-wallpaper-id"));
      await page.click(`[data-action='day-wallpaper'][data-wallpaper-id='${picked}']`);
      await page.click("[data-action='day-save']");
      const name = `${month}月${day}日专属壁纸`;
      await page.waitForSelector(`.auto-preview__toast:text-is("已更新 ${month}/${day} 排期「${name}」")`);
      await page.waitForSelector(`.auto-banner__label:text-is("${name}")`);
      const stored = await storedConfig(page);
      assert.equal(stored.schedule.rules.length, 1);
      assert.deepEqual(stored.schedule.rules[0].trigger, { triggerType: "exactDate", year, month, day });
      assert.equal(stored.schedule.rules[0].wallpaperId, picked);
      assert.equal(stored.schedule.rulesEnabled, true);
      await page.reload();
      await page.waitForSelector(`.auto-banner__label:text-is("${name}")`);
      assert.equal(await page.getAttribute("[data-action='edit-day'][data-day-index='0']", "data-matched"), "true");
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("saves a template rule for today's weekday and lists it first", async () => {
    const view = await openPreview(browser, server.url, { locale: "en" });
    const { page } = view;
    try {
      const { weekday } = todayParts();
      await page.click("[data-action='rule-template'][data-template='weekday']");
      if (weekday !== 4) {
        await page.click(`[data-action='rule-weekday'][data-weekday='${weekday}']`);
        await page.click("[data-action='rule-weekday'][data-weekday='4']");
      }
      await page.fill("[data-field='rule-name']", "今日壁纸");
      await page.click("[data-action='rule-save']");
      await page.waitForSelector(".auto-preview__toast:text-is('Saved automation rule “今日壁纸”')");
      await page.waitForSelector(".auto-banner__label:text-is('今日壁纸')");
      assert.equal(await page.textContent(".auto-rule__name"), "今日壁纸");
      const stored = await storedConfig(page);
      assert.deepEqual(stored.schedule.rules[0].trigger, { triggerType: "weekdays", days: [weekday] });
      assert.deepEqual(Object.keys(stored.schedule.rules[0]).sort(), [
        "allDay",
        "enabled",
        "endHhmm",
        "id",
        "monitorId",
        "name",
        "startHhmm",
        "trigger",
        "wallpaperId",
      ]);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
