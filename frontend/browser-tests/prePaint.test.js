import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openPage, startSession } from "./browser.js";

const THEME_KEY = "lumiframe.ui.theme";

// Records, as the module's first statement, the theme the page already had.
async function recordThemeAtModuleStart(page) {
  await page.route("**/assets/*.js", async (route) => {
    const response = await route.fetch();
    const body = `window.__lfThemeAtModuleStart = document.documentElement.getAttribute("data-theme");\n${await response.text()}`;
    await route.fulfill({ response, body });
  });
}

describe("built page in the browser", () => {
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });

  for (const { stored, scheme, expected } of [
    { stored: undefined, scheme: "dark", expected: "dark" },
    { stored: "light", scheme: "dark", expected: "light" },
    { stored: "eyecare", scheme: "dark", expected: "eyecare" },
    { stored: "system", scheme: "light", expected: "light" },
    { stored: "sepia", scheme: "light", expected: "dark" },
  ]) {
    it(`paints ${expected} before the module runs (stored ${stored ?? "nothing"}, ${scheme} appearance)`, async () => {
      const context = await session.browser.newContext({ colorScheme: scheme });
      try {
        if (stored !== undefined) {
          await context.addInitScript(([key, value]) => window.localStorage.setItem(key, value), [THEME_KEY, stored]);
        }
        const page = await context.newPage();
        await recordThemeAtModuleStart(page);
        await page.goto(`${session.server.url}index.html`);
        await page.waitForFunction(() => "__lfThemeAtModuleStart" in window);
        assert.equal(await page.evaluate(() => window.__lfThemeAtModuleStart), expected);
      } finally {
        await context.close();
      }
    });
  }

  it("leaves the wallpaper page unthemed", async () => {
    const view = await openPage(session, {
      storage: { [THEME_KEY]: "light" },
      query: "?mode=wallpaper&monitor=DISPLAY-1",
    });
    try {
      assert.equal(await view.page.evaluate(() => document.documentElement.getAttribute("data-theme")), null);
    } finally {
      await view.close();
    }
  });

  it("notices a script that breaks the policy", async () => {
    const view = await openPage(session);
    try {
      await view.page.evaluate(() => {
        const script = document.createElement("script");
        script.textContent = "window.__lfInjected = true;";
        document.head.append(script);
      });
      await view.page.waitForFunction(() => window.__lfViolations.length > 0);
      assert.match((await view.violations())[0], /^script-src/);
      assert.equal(await view.page.evaluate(() => window.__lfInjected), undefined);
    } finally {
      await view.close();
    }
  });

  for (const query of ["", "?mode=wallpaper&monitor=DISPLAY-1", "?mode=screensaver"]) {
    it(`loads '${query || "main page"}' without a policy violation or script error`, async () => {
      const view = await openPage(session, { query });
      try {
        await view.page.waitForFunction(() => document.getElementById("root").childElementCount > 0);
        await view.page.waitForTimeout(300);
        assert.deepEqual(await view.violations(), []);
        assert.deepEqual(view.problems, []);
      } finally {
        await view.close();
      }
    });
  }
});
