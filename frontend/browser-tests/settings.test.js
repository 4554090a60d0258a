import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const THEMES = ["dark", "light", "eyecare"];
const LOCALES = {
  zh: { playback: "播放", volume: "音量（50%）", duration: "动画时长（600 ms）", codec: "标准播放支持" },
  en: {
    playback: "Playback",
    volume: "Volume（50%）",
    duration: "Transition Duration（600 ms）",
    codec: "Standard Playback",
  },
};

function storage(locale, theme, settings = {}) {
  return {
    "lumiframe.locale.v1": locale,
    "lumiframe.ui.theme": theme,
    "lumiframe.config.v2": JSON.stringify({
      playlists: [{ id: "pl-keep", name: "晨间", wallpaperIds: [], intervalMins: 30, shuffle: false }],
      settings: { uiTheme: theme, audio: true, ...settings },
    }),
  };
}

const storedConfig = (page) => page.evaluate(() => JSON.parse(window.localStorage.getItem("lumiframe.config.v2")));
const openSettings = async (page) => {
  await page.click("button.shell-nav__item[data-view='settings']");
  await page.waitForSelector(".settings-view");
};

describe("settings view in the browser", () => {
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
      it(`shows every section in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, {
          storage: storage(locale, theme),
          viewport: { width: 1366, height: 860 },
        });
        const { page } = view;
        try {
          await openSettings(page);
          const sections = await page.$$eval(".settings-section", (nodes) => nodes.map((n) => n.dataset.section));
          // No desktop host: no storage section; "web" shows no GNOME helper.
          assert.deepEqual(sections, ["appearance", "playback", "power", "lighting", "system", "backup", "codecs"]);
          assert.equal(await page.textContent("[data-section='playback'] .settings-section__title"), expected.playback);
          assert.equal(await page.textContent("[data-row='volume'] .settings-row__label"), expected.volume);
          assert.equal(
            await page.textContent("[data-row='transitionDurationMs'] .settings-row__label"),
            expected.duration,
          );
          assert.equal(await page.textContent("[data-codec='AV1'] .settings-codec__state"), expected.codec);
          assert.equal(await page.getAttribute(`[data-theme-card='${theme}']`, "aria-checked"), "true");
          for (const key of ["pausePerMonitor", "copyOnImport"]) {
            const on = await page.getAttribute(`button[data-setting='${key}']`, "aria-checked").catch(() => null);
            if (on !== null) assert.equal(on, "true");
          }
          writeFileSync(join(ARTIFACTS, `settings-${locale}-${theme}.png`), await page.screenshot({ fullPage: true }));
          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("switches theme and language across the whole window", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark"), viewport: { width: 1366, height: 860 } });
    const { page } = view;
    try {
      await openSettings(page);
      await page.click("[data-theme-card='light']");
      await page.waitForFunction(() => document.documentElement.dataset.theme === "light");
      assert.equal((await storedConfig(page)).settings.uiTheme, "light");
      await page.selectOption("select[data-setting='locale']", { label: "English (USD $)" });
      await page.waitForFunction(
        () => document.querySelector(".shell-header h1, .shell-header__title")?.textContent === "Settings",
      );
      assert.equal(await page.textContent("button.shell-nav__item[data-view='library']"), "Library");
      writeFileSync(join(ARTIFACTS, "settings-switched-en-light.png"), await page.screenshot({ fullPage: true }));
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("stores switches and menus; the transition none hides the duration but keeps it", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark", { transitionDurationMs: 900 }) });
    const { page } = view;
    try {
      await openSettings(page);
      await page.click("button[data-setting='pausePerMonitor']");
      await page.waitForFunction(
        () => JSON.parse(localStorage.getItem("lumiframe.config.v2")).settings.pausePerMonitor === false,
      );
      await page.selectOption("select[data-setting='transitionStyle']", { label: "无过渡（立即切换）" });
      await page.waitForSelector("[data-row='transitionDurationMs']", { state: "detached" });
      const stored = (await storedConfig(page)).settings;
      assert.equal(stored.transitionStyle, "none");
      assert.equal(stored.transitionDurationMs, 900);
      await page.fill("input[data-setting='ledSync.port']", "0");
      await page.press("input[data-setting='ledSync.port']", "Enter");
      await page.waitForFunction(
        () => JSON.parse(localStorage.getItem("lumiframe.config.v2")).settings.ledSync?.port === 6742,
      );
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("a dragged slider follows at once and is stored once with the last value", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark") });
    const { page } = view;
    try {
      await openSettings(page);
      await page.evaluate(() => {
        window.__saves = 0;
        const set = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (key === "lumiframe.config.v2") window.__saves += 1;
          return set.call(this, key, value);
        };
      });
      const slider = page.locator("input[data-setting='volume']");
      await slider.focus();
      for (let i = 0; i < 6; i++) await page.keyboard.down("ArrowRight");
      assert.equal(await page.textContent("[data-row='volume'] .settings-row__label"), "音量（80%）");
      await page.keyboard.up("ArrowRight");
      await page.waitForFunction(() => JSON.parse(localStorage.getItem("lumiframe.config.v2")).settings.volume === 0.8);
      assert.equal(await page.evaluate(() => window.__saves), 1);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("imports a backup file: merges settings, keeps the playlists; refuses a file that is not JSON", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark") });
    const { page } = view;
    try {
      await openSettings(page);
      const backup = { settings: { fpsLimit: 24 }, schedule: { solar: { city: "东京" } } };
      await page.setInputFiles("input[data-field='backupFile']", {
        name: "lumiframe-backup.json",
        mimeType: "application/json",
        buffer: Buffer.from(JSON.stringify(backup)),
      });
      await page.waitForFunction(() => document.querySelector(".shell-toast")?.textContent === "已导入配置备份");
      const stored = await storedConfig(page);
      assert.equal(stored.settings.fpsLimit, 24);
      assert.equal(stored.settings.audio, true);
      assert.equal(stored.schedule.solar.city, "东京");
      assert.deepEqual(
        stored.playlists.map((p) => p.id),
        ["pl-keep"],
      );
      await page.setInputFiles("input[data-field='backupFile']", {
        name: "broken.json",
        mimeType: "application/json",
        buffer: Buffer.from("{not json"),
      });
      await page.waitForSelector(".shell-toast.is-error");
      assert.equal(await page.textContent(".shell-toast"), "备份文件格式无效");
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
