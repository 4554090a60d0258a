import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const THEMES = ["dark", "light", "eyecare"];
const LOCALES = {
  zh: { title: "专注屏保", legal: "隐私与协议", notice: "隐私与联网提示", privacyTab: "隐私政策 (PIPL)", ok: "已知悉" },
  en: {
    title: "Focus Mode",
    legal: "Privacy & Terms",
    notice: "Privacy notice",
    privacyTab: "Privacy Policy",
    ok: "Got it",
  },
};
const ACK_KEY = "lumiframe.privacy_ack.v2";

// A still picture as the background, so a fast-forwarded clock draws no animation frames.
const STILL = {
  id: "still-lake",
  title: "Lake",
  kind: "image",
  path: `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="320" height="180"><rect width="320" height="180" fill="#1e3a8a"/></svg>')}`,
  width: 1920,
  height: 1080,
};

function storage(locale, theme, extra = {}) {
  return {
    "lumiframe.locale.v1": locale,
    "lumiframe.ui.theme": theme,
    "lumiframe.config.v2": JSON.stringify({
      settings: { uiTheme: theme },
      ...(extra.still
        ? { wallpapers: [STILL], assignments: [{ monitorId: "*", wallpaperId: STILL.id, fit: "cover" }] }
        : {}),
      schedule: {
        rules: [
          {
            id: "r1",
            name: locale === "en" ? "Launch" : "发布会",
            enabled: true,
            trigger: { triggerType: "annualDate", month: 12, day: 24 },
            wallpaperId: "builtin-aurora",
          },
        ],
      },
    }),
    ...extra.entries,
  };
}

// With the page's clock installed, animation frames wait for the fake clock, so clicks are
// dispatched instead of waiting for a stable element.
const press = (page, selector) => page.locator(selector).dispatchEvent("click");

const save = async (page, name) => writeFileSync(join(ARTIFACTS, `${name}.png`), await page.screenshot());

describe("focus mode, privacy notice and legal dialog in the browser", () => {
  let session;
  before(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const [locale, expected] of Object.entries(LOCALES)) {
    for (const theme of THEMES) {
      it(`shows Focus Mode, the notice and the legal dialog in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, { storage: storage(locale, theme) });
        const { page } = view;
        try {
          await page.waitForSelector(".shell-dock[data-tone='running']");
          const notice = page.locator(`[role='region'][aria-label='${expected.notice}']`);
          assert.equal(await notice.count(), 1);
          assert.equal(await page.textContent(".shell-header [data-action='legal']"), expected.legal);
          await save(page, `privacy-notice-${locale}-${theme}`);

          await page.click(".shell-header [data-action='legal']");
          await page.waitForSelector(".legal-dialog");
          assert.equal(await page.textContent(".legal-dialog [data-tab='privacy']"), expected.privacyTab);
          assert.equal(await page.getAttribute(".legal-dialog [data-tab='privacy']", "aria-selected"), "true");
          await save(page, `legal-dialog-${locale}-${theme}`);
          await page.keyboard.press("Escape");
          await page.waitForSelector(".legal-dialog", { state: "detached" });

          await page.click("[data-view='focus']");
          await page.waitForSelector(".focus-page .lf-stage");
          assert.equal(await page.textContent(".shell-header__title"), expected.title);
          assert.equal(await page.textContent(".focus-timer__digits"), "25:00");
          assert.match(await page.textContent(".focus-clock"), /^\d\d:\d\d$/);
          assert.match(await page.textContent(".focus-pill"), /发布会|Launch/);
          assert.equal(await page.textContent("[data-action='focus-toggle']"), "开始专注");
          await save(page, `focus-${locale}-${theme}`);

          await page.click(`[data-action='privacy-ack']`);
          assert.equal(await notice.count(), 0);
          assert.equal(await page.evaluate((key) => localStorage.getItem(key), ACK_KEY), "1");
          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("ends a five-minute break on a fast-forwarded clock with the chime and the toast", async () => {
    const view = await openPage(session, {
      storage: storage("en", "dark", { still: true, entries: { [ACK_KEY]: "1" } }),
    });
    const { page } = view;
    try {
      await page.clock.install();
      await page.reload();
      await page.evaluate(() => {
        window.__tones = [];
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          createOscillator() {
            const oscillator = super.createOscillator();
            const start = oscillator.start.bind(oscillator);
            oscillator.start = (at) => {
              window.__tones.push(oscillator.frequency.value);
              start(at);
            };
            return oscillator;
          }
        };
      });
      await press(page, "[data-view='focus']");
      await page.waitForSelector(".focus-page img[alt='Lake']");
      assert.equal(await page.locator("[role='region'][aria-label='Privacy notice']").count(), 0);
      await press(page, "[data-focus-minutes='5']");
      await press(page, "[data-action='focus-toggle']");
      await page.clock.runFor(299_000);
      assert.equal(await page.textContent(".focus-timer__digits"), "00:01");
      await page.clock.runFor(1_000);
      await page.waitForSelector(".shell-toast");
      assert.equal(await page.textContent(".shell-toast"), "专注时间到！休息一下眼睛吧");
      assert.equal(await page.textContent(".focus-timer__digits"), "00:00");
      assert.deepEqual(
        await page.evaluate(() => window.__tones.map((hz) => Math.round(hz * 100) / 100)),
        [523.25, 659.25, 783.99],
      );
      await save(page, "focus-finished");

      await press(page, "[data-action='focus-fullscreen']");
      await page.waitForFunction(() => document.querySelector(".focus-page").dataset.fullscreen === "true");
      assert.equal(await page.textContent("[data-action='focus-fullscreen']"), "退出屏保");
      await save(page, "focus-fullscreen");
      await press(page, "[data-action='focus-fullscreen']");
      await page.waitForFunction(() => document.querySelector(".focus-page").dataset.fullscreen === "false");
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
