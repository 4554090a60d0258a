import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openPage, startSession } from "./browser.js";

const LOCALES = {
  zh: { nav: ["壁纸库", "创作工坊", "自动切换", "专注屏保", "显示器", "设置", "关于澜屏幻景 Lumiframe"], running: "运行中", language: "EN" },
  en: { nav: ["Library", "Studio", "Automation", "Focus Mode", "Displays", "Settings", "About Lumiframe"], running: "Running", language: "中文" },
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
});
