import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

const CONFIG_KEY = "lumiframe.config.v2";
const THEMES = ["dark", "light", "eyecare"];
const LOCALES = {
  zh: { nav: "自动切换", banner: "自动切换状态", today: "今天" },
  en: { nav: "Automation", banner: "Automation Status", today: "Today" },
};

// A library of two pictures, two rules, a playlist and the day phases on, so every block of the
// page has something to show in the screenshots.
function filledConfig(theme) {
  const picture = (id, title) => ({ id, title, path: `/media/${id}.png`, kind: "image", width: 1920, height: 1080 });
  const rule = (id, name, trigger, wallpaperId, window = {}) => ({
    id,
    name,
    enabled: true,
    trigger,
    allDay: !window.startHhmm,
    startHhmm: window.startHhmm ?? "00:00",
    endHhmm: window.endHhmm ?? "23:59",
    wallpaperId,
    monitorId: "*",
  });
  return {
    wallpapers: [picture("pic-sea", "海边清晨"), picture("pic-peak", "Snow Peak at Dawn")],
    settings: { uiTheme: theme },
    schedule: {
      rulesEnabled: true,
      rules: [
        rule("rule-work", "工作日专注模式", { triggerType: "weekdays", days: [1, 2, 3, 4, 5] }, "pic-sea", {
          startHhmm: "09:00",
          endHhmm: "18:00",
        }),
        rule("rule-birthday", "我的生日", { triggerType: "annualDate", month: 5, day: 20 }, "pic-peak"),
      ],
      solar: { enabled: true, city: "上海", latitude: 31.2304, longitude: 121.4737, dayWallpaperId: "pic-peak" },
    },
    playlists: [{ id: "pl-1", name: "我的轮播 1", wallpaperIds: ["pic-sea", "pic-peak"], intervalSecs: 900 }],
  };
}

async function openAutomation(session, { locale = "zh", theme = "dark", config } = {}) {
  const storage = { "lumiframe.locale.v1": locale, "lumiframe.ui.theme": theme };
  if (config) storage[CONFIG_KEY] = JSON.stringify(config);
  const view = await openPage(session, { storage, viewport: { width: 1240, height: 900 } });
  await showAutomation(view.page);
  return view;
}

async function showAutomation(page) {
  await page.click(".shell-nav__item[data-view='schedule']");
  await page.waitForSelector(".auto-view [data-action='edit-day']");
}

// The view scrolls inside the shell: one screenshot per screenful, top to bottom.
async function screenshotsOfView(page, name) {
  const { height, visible } = await page.evaluate(() => {
    const frame = document.querySelector(".shell-view");
    return { height: frame.scrollHeight, visible: frame.clientHeight };
  });
  for (let part = 0, top = 0; top < height; part++, top += visible) {
    await page.evaluate((y) => document.querySelector(".shell-view").scrollTo(0, y), top);
    writeFileSync(join(ARTIFACTS, `${name}-${part + 1}.png`), await page.screenshot());
  }
  await page.evaluate(() => document.querySelector(".shell-view").scrollTo(0, 0));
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
      it(`renders every block in ${locale} with the ${theme} theme and keeps screenshots`, async () => {
        const view = await openAutomation(session, { locale, theme, config: filledConfig(theme) });
        const { page } = view;
        try {
          const facts = await page.evaluate(() => ({
            title: document.querySelector(".shell-header__title").textContent,
            theme: document.documentElement.dataset.theme,
            banner: document.querySelector(".auto-banner__title").textContent,
            cards: document.querySelectorAll("[data-action='edit-day']").length,
            first: document.querySelector(".auto-day-card__label").textContent,
            templates: document.querySelectorAll("[data-action='rule-template']").length,
            rules: [...document.querySelectorAll(".auto-rule__name")].map((name) => name.textContent),
            slots: document.querySelectorAll("[data-field='solar-slot']").length,
            playlists: document.querySelectorAll(".auto-playlist").length,
            locale: document.querySelector(".auto-view").dataset.locale,
          }));
          assert.deepEqual(facts, {
            title: expected.nav,
            theme,
            banner: expected.banner,
            cards: 7,
            first: expected.today,
            templates: 6,
            rules: ["工作日专注模式", "我的生日"],
            slots: 4,
            playlists: 1,
            locale,
          });
          await screenshotsOfView(page, `automation-${locale}-${theme}`);

          await page.click("[data-action='edit-day'][data-day-index='0']");
          await page.waitForSelector(".auto-modal--day");
          writeFileSync(join(ARTIFACTS, `automation-day-${locale}-${theme}.png`), await page.screenshot());
          await page.click("[data-action='day-cancel']");
          await page.click("[data-action='rule-template'][data-template='workday']");
          await page.waitForSelector(".auto-modal--rule");
          assert.deepEqual(
            [await page.inputValue("[data-field='rule-start']"), await page.inputValue("[data-field='rule-end']")],
            ["09:00", "18:00"],
          );
          writeFileSync(join(ARTIFACTS, `automation-rule-${locale}-${theme}.png`), await page.screenshot());
          await page.click("[data-action='rule-cancel']");
          await page.waitForSelector(".auto-modal--rule", { state: "detached" });

          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("edits today's card for this date only, and the rule survives a reload", async () => {
    const view = await openAutomation(session);
    const { page } = view;
    try {
      const { year, month, day } = todayParts();
      await page.click("[data-action='edit-day'][data-day-index='0']");
      await page.click("[data-action='day-scope'][data-value='exactDate']");
      const picked = await page.getAttribute("[data-action='day-wallpaper'] >> nth=1", "data-wallpaper-id");
      await page.click(`[data-action='day-wallpaper'][data-wallpaper-id='${picked}']`);
      await page.click("[data-action='day-save']");
      const name = `${month}月${day}日专属壁纸`;
      await page.waitForSelector(`.shell-toast:text-is("已更新 ${month}/${day} 排期「${name}」")`);
      await page.waitForSelector(`.auto-banner__label:text-is("${name}")`);
      const stored = await storedConfig(page);
      assert.equal(stored.schedule.rules.length, 1);
      assert.deepEqual(stored.schedule.rules[0].trigger, { triggerType: "exactDate", year, month, day });
      assert.equal(stored.schedule.rules[0].wallpaperId, picked);
      assert.equal(stored.schedule.rulesEnabled, true);

      await page.reload();
      await showAutomation(page);
      await page.waitForSelector(`.auto-banner__label:text-is("${name}")`);
      assert.equal(await page.getAttribute("[data-action='edit-day'][data-day-index='0']", "data-matched"), "true");
      assert.equal((await storedConfig(page)).schedule.rules.length, 1);
      assert.deepEqual(await view.violations(), []);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  it("saves a template rule for today's weekday and lists it first", async () => {
    const view = await openAutomation(session, { locale: "en" });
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
      await page.waitForSelector(".shell-toast:text-is('Saved automation rule “今日壁纸”')");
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
      assert.deepEqual(await view.violations(), []);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });
});
