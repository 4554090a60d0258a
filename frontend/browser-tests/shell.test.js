import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openPage, startSession } from "./browser.js";

const LOCALES = {
  zh: {
    nav: ["壁纸库", "创作工坊", "自动切换", "专注屏保", "显示器", "设置", "关于澜屏幻景 Lumiframe"],
    running: "运行中",
    language: "EN",
  },
  en: {
    nav: ["Library", "Studio", "Automation", "Focus Mode", "Displays", "Settings", "About Lumiframe"],
    running: "Running",
    language: "中文",
  },
};
// Canvas colour of each theme, as the browser reports it.
const CANVAS = { dark: "rgb(10, 13, 18)", light: "rgb(243, 246, 251)", eyecare: "rgb(233, 240, 230)" };

async function shellFacts(page) {
  await page.waitForSelector(".shell-dock[data-tone='running']");
  return page.evaluate(() => ({
    theme: document.documentElement.getAttribute("data-theme"),
    canvas: getComputedStyle(document.querySelector(".shell")).backgroundColor,
    nav: [...document.querySelectorAll(".shell-nav__item")].map((item) => item.textContent),
    title: document.querySelector(".shell-header__title").textContent,
    status: document.querySelector(".shell-dock__label").textContent,
    language: document.querySelector("[data-action='locale']").textContent,
  }));
}

describe("main window shell in the browser", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const [locale, expected] of Object.entries(LOCALES)) {
    for (const theme of Object.keys(CANVAS)) {
      it(`renders in ${locale} with the ${theme} theme`, async () => {
        // The stored config names the same theme, so start-up keeps it.
        const view = await openPage(session, {
          storage: {
            "lumiframe.locale.v1": locale,
            "lumiframe.ui.theme": theme,
            "lumiframe.config.v2": JSON.stringify({ settings: { uiTheme: theme } }),
          },
        });
        try {
          const facts = await shellFacts(view.page);
          assert.equal(facts.theme, theme);
          assert.equal(facts.canvas, CANVAS[theme]);
          assert.deepEqual(facts.nav, expected.nav);
          assert.equal(facts.title, expected.nav[0]);
          assert.equal(facts.status, expected.running);
          assert.equal(facts.language, expected.language);
          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("pauses for two hours on the in-page engine and shows when it resumes", async () => {
    const view = await openPage(session, { storage: { "lumiframe.locale.v1": "en" } });
    try {
      await view.page.waitForSelector(".shell-dock[data-tone='running']");
      await view.page.click("[data-action='pause-for']");
      await view.page.click("[data-minutes='120']");
      await view.page.waitForSelector(".shell-dock[data-tone='paused']");
      assert.equal(await view.page.textContent(".shell-toast"), "Paused for 2 hours; resumes automatically");
      assert.match(
        await view.page.textContent(".shell-dock__pill[data-kind='resume']"),
        /^Resumes (tomorrow )?at \d\d:\d\d$/,
      );
      assert.equal(await view.page.textContent(".shell-dock__main"), "Resume");
      await view.page.click(".shell-dock__main");
      await view.page.waitForSelector(".shell-dock[data-tone='running']");
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("cycles dark, light and eye-care from the header and keeps the choice", async () => {
    const view = await openPage(session);
    try {
      await view.page.waitForSelector(".shell-dock[data-tone='running']");
      const seen = [];
      for (let i = 0; i < 3; i += 1) {
        await view.page.click("[data-action='theme']");
        seen.push(
          await view.page.evaluate(() => [
            document.documentElement.getAttribute("data-theme"),
            getComputedStyle(document.querySelector(".shell")).backgroundColor,
          ]),
        );
      }
      assert.deepEqual(seen, [
        ["light", CANVAS.light],
        ["eyecare", CANVAS.eyecare],
        ["dark", CANVAS.dark],
      ]);
      await view.page.click("[data-action='theme']");
      await view.page.reload();
      await view.page.waitForSelector(".shell-dock[data-tone='running']");
      assert.equal(await view.page.evaluate(() => document.documentElement.getAttribute("data-theme")), "light");
      assert.deepEqual(await view.violations(), []);
    } finally {
      await view.close();
    }
  });
});
