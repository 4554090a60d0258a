import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const THEMES = ["dark", "light", "eyecare"];
const LOCALES = {
  zh: {
    perMonitor: "每屏独立",
    panel: "当前选中屏幕：当前屏幕",
    unnamed: "桌面方案 2",
    line: "1 屏 · 静音 · 显示图标",
  },
  en: {
    perMonitor: "Per-Monitor",
    panel: "Selected display: 当前屏幕",
    unnamed: "Preset 2",
    line: "1 screen(s) · Muted · Icons Shown",
  },
};

function storage(locale, theme) {
  return {
    "lumiframe.locale.v1": locale,
    "lumiframe.ui.theme": theme,
    "lumiframe.config.v2": JSON.stringify({
      layout: "clone",
      assignments: [{ monitorId: "*", wallpaperId: "builtin-aurora", fit: "contain" }],
      profiles: [
        {
          id: "prof-1",
          name: locale === "en" ? "Gaming" : "游戏沉浸",
          layout: "clone",
          assignments: [{ monitorId: "*", wallpaperId: "builtin-aurora", fit: "cover" }],
          audio: true,
          hideDesktopIcons: true,
        },
      ],
      activeProfileId: "prof-1",
      settings: { uiTheme: theme },
    }),
  };
}

const storedConfig = (page) => page.evaluate(() => JSON.parse(window.localStorage.getItem("lumiframe.config.v2")));

describe("displays view in the browser", () => {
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
      it(`shows the map, switches the layout and saves a profile in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, {
          storage: storage(locale, theme),
          viewport: { width: 1366, height: 860 },
        });
        const { page } = view;
        try {
          await page.click("button.shell-nav__item[data-view='monitors']");
          await page.waitForSelector(".displays-monitor[data-monitor='PRIMARY'][aria-pressed='true']");
          await page.waitForFunction(() =>
            [...document.querySelectorAll(".displays-monitor img")].every((i) => i.complete),
          );
          writeFileSync(join(ARTIFACTS, `displays-${locale}-${theme}.png`), await page.screenshot({ fullPage: true }));

          await page.click(".displays-layout[data-layout='perMonitor']");
          await page.waitForSelector(".displays-layout[data-layout='perMonitor'][aria-checked='true']");
          assert.equal(
            await page.textContent(".displays-layout[aria-checked='true'] .displays-layout__title"),
            expected.perMonitor,
          );
          assert.equal(await page.textContent("#displays-assignment-title"), expected.panel);
          const perMonitor = await storedConfig(page);
          assert.equal(perMonitor.layout, "perMonitor");
          assert.deepEqual(perMonitor.assignments, [
            { monitorId: "PRIMARY", wallpaperId: "builtin-aurora", fit: "cover" },
          ]);

          await page.click(".displays-profiles [data-action='saveProfile']");
          const card = page.locator(".displays-profile[data-active='true']");
          await card.waitFor();
          assert.equal(
            await card.locator(".displays-profile__name").textContent(),
            `${expected.unnamed}${locale === "en" ? "Active" : "当前"}`,
          );
          assert.equal(await card.locator(".displays-profile__line").textContent(), expected.line);
          writeFileSync(
            join(ARTIFACTS, `displays-profile-${locale}-${theme}.png`),
            await page.screenshot({ fullPage: true }),
          );

          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("applies a stored profile, deletes it and changes the fit", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark") });
    const { page } = view;
    try {
      await page.click("button.shell-nav__item[data-view='monitors']");
      await page.click(".displays-layout[data-layout='span']");
      await page.waitForSelector(".displays-layout[data-layout='span'][aria-checked='true']");
      await page.click(".displays-profile[data-profile='prof-1'] [data-action='applyProfile']");
      await page.waitForSelector(".displays-layout[data-layout='clone'][aria-checked='true']");
      await page.waitForFunction(
        () => document.querySelector(".shell-toast")?.textContent === "已一键切换桌面方案「游戏沉浸」",
      );
      assert.equal((await storedConfig(page)).settings.audio, true);

      await page.click(".displays-profile[data-profile='prof-1'] [data-action='deleteProfile']");
      await page.waitForSelector(".displays-profile", { state: "detached" });
      const deleted = await storedConfig(page);
      assert.deepEqual(deleted.profiles, []);
      assert.equal(deleted.activeProfileId ?? null, null);

      await page.selectOption(".displays-assignment [data-field='fit']", "stretch");
      await page.waitForFunction(
        () => JSON.parse(localStorage.getItem("lumiframe.config.v2")).assignments[0].fit === "stretch",
      );
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
