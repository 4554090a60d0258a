import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ARTIFACTS, openPage, startSession } from "./browser.js";

// A small picture as a data URL, the way imported items carry their thumbnails.
function svgThumbnail(from, to) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="180"><defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="${from}"/><stop offset="1" stop-color="${to}"/></linearGradient></defs><rect width="320" height="180" fill="url(#g)"/><circle cx="240" cy="60" r="28" fill="#fff8" /></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

const OWN_ITEMS = [
  {
    id: "clip-sea",
    title: "海浪黄昏",
    path: "/media/sea.mp4",
    kind: "video",
    width: 3840,
    height: 2160,
    durationMs: 95000,
    codec: "HEVC",
    tags: ["海", "黄昏", "4K"],
    favorite: true,
    variants: [{ label: "1080P", width: 1920, height: 1080, path: "/media/sea-1080.mp4" }],
    thumbnail: svgThumbnail("#f97316", "#1e3a8a"),
  },
  {
    id: "photo-peak",
    title: "雪山晨光",
    path: svgThumbnail("#e0f2fe", "#64748b"),
    kind: "image",
    width: 1920,
    height: 1080,
    tags: ["雪山"],
    thumbnail: svgThumbnail("#e0f2fe", "#64748b"),
  },
  {
    id: "web-clock",
    title: "Minimal Clock",
    path: "https://clock.example",
    kind: "web",
    width: 3840,
    height: 2160,
    codec: "Web URL",
    tags: ["网页", "在线"],
  },
];
const BUILTIN_COUNT = 10;

const LOCALES = {
  zh: { tab: "本地壁纸", apply: "设为桌面壁纸", active: "当前使用中", image: "图片", emptyTitle: "还没有导入本地壁纸" },
  en: {
    tab: "My Wallpapers",
    apply: "Set Wallpaper",
    active: "Active",
    image: "Image",
    emptyTitle: "No local wallpapers imported yet",
  },
};
const THEMES = ["dark", "light", "eyecare"];

function storage(locale, theme) {
  return {
    "lumiframe.locale.v1": locale,
    "lumiframe.ui.theme": theme,
    "lumiframe.config.v2": JSON.stringify({
      wallpapers: OWN_ITEMS,
      assignments: [{ monitorId: "*", wallpaperId: "clip-sea", fit: "cover" }],
      folders: [{ id: "fld-1", name: locale === "en" ? "Nature" : "自然", wallpaperIds: ["clip-sea", "photo-peak"] }],
      settings: { uiTheme: theme },
    }),
  };
}

const cardFacts = (page) =>
  page.evaluate(() => ({
    ids: [...document.querySelectorAll(".library-card")].map((card) => card.dataset.id),
    tab: document.querySelector("[data-tab='local']").textContent,
    applyTexts: [...document.querySelectorAll(".library-card [data-action='apply']")].map((b) => b.textContent),
  }));

// The images of the visible cards have loaded, so the screenshot shows them.
const imagesLoaded = (page) =>
  page.waitForFunction(() => [...document.querySelectorAll(".library-card img")].every((image) => image.complete));

describe("library view in the browser", () => {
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
      it(`shows the cards, narrows them and shows the empty state in ${locale} with the ${theme} theme`, async () => {
        const view = await openPage(session, {
          storage: storage(locale, theme),
          viewport: { width: 1366, height: 860 },
        });
        const { page } = view;
        try {
          await page.waitForSelector(".library-card[data-id='web-clock']");
          await imagesLoaded(page);
          const facts = await cardFacts(page);
          assert.equal(facts.ids.length, OWN_ITEMS.length + BUILTIN_COUNT);
          assert.deepEqual(facts.ids.slice(0, 3), ["clip-sea", "photo-peak", "web-clock"]);
          assert.equal(facts.tab, `${expected.tab} (${OWN_ITEMS.length + BUILTIN_COUNT})`);
          assert.equal(facts.applyTexts[0], expected.active);
          assert.equal(facts.applyTexts[1], expected.apply);
          writeFileSync(join(ARTIFACTS, `library-${locale}-${theme}.png`), await page.screenshot());

          await page.click("[data-kind-filter='image']");
          assert.deepEqual((await cardFacts(page)).ids, ["photo-peak"]);
          assert.equal(await page.textContent("[data-kind-filter='image']"), expected.image);

          await page.click("[data-kind-filter='all']");
          await page.fill(".library-search input", "hevc");
          assert.deepEqual((await cardFacts(page)).ids, ["clip-sea"]);

          await page.click("[data-action='batch']");
          await page.click(".library-card[data-id='clip-sea'] .library-card__media");
          writeFileSync(join(ARTIFACTS, `library-batch-${locale}-${theme}.png`), await page.screenshot());

          await page.fill(".library-search input", "no such wallpaper");
          await page.waitForSelector(".library-empty");
          assert.equal(await page.textContent(".library-empty h2"), expected.emptyTitle);
          writeFileSync(join(ARTIFACTS, `library-empty-${locale}-${theme}.png`), await page.screenshot());

          assert.deepEqual(await view.violations(), []);
          assert.deepEqual(view.problems, []);
        } finally {
          await view.close();
        }
      });
    }
  }

  it("applies an item and stores the single * assignment in the in-browser store", async () => {
    const view = await openPage(session, { storage: storage("zh", "dark") });
    const { page } = view;
    try {
      await page.click(".library-card[data-id='photo-peak'] [data-action='apply']");
      await page.waitForSelector(".library-card[data-id='photo-peak'].is-in-use");
      assert.equal(await page.textContent(".shell-toast"), "已应用「雪山晨光」");
      assert.equal(await page.textContent(".library-card[data-id='photo-peak'] [data-action='apply']"), "当前使用中");
      const stored = await page.evaluate(() => JSON.parse(window.localStorage.getItem("lumiframe.config.v2")));
      assert.deepEqual(stored.assignments, [{ monitorId: "*", wallpaperId: "photo-peak", fit: "cover" }]);
      assert.match(stored.wallpapers.find((item) => item.id === "photo-peak").lastUsedAt, /^\d{4}-\d\d-\d\dT/);
      assert.deepEqual(view.problems, []);
    } finally {
      await view.close();
    }
  });

  for (const theme of ["dark", "light"]) {
    it(`opens the preview and the web-address dialog over the view with the ${theme} theme`, async () => {
      const view = await openPage(session, { storage: storage("zh", theme), viewport: { width: 1366, height: 860 } });
      const { page } = view;
      try {
        await page.click(".library-card[data-id='photo-peak'] .library-card__media");
        await page.waitForSelector(".lib-preview img");
        await page.waitForFunction(() => document.querySelector(".lib-preview img")?.complete);
        // The stage fades the picture in.
        await page.waitForTimeout(1200);
        writeFileSync(join(ARTIFACTS, `library-preview-${theme}.png`), await page.screenshot());
        await page.click(".lib-preview [data-action='close']");
        await page.waitForSelector(".lib-preview", { state: "detached" });

        await page.click(".shell-header [data-action='web-address']");
        await page.waitForSelector(".lib-dialog--web");
        writeFileSync(join(ARTIFACTS, `library-web-dialog-${theme}.png`), await page.screenshot());
        await page.fill(".lib-dialog--web [data-field='url']", "https://clock.example/face");
        await page.press(".lib-dialog--web [data-field='title']", "Enter");
        await page.waitForSelector(".lib-dialog--web", { state: "detached" });
        assert.equal(await page.textContent(".library-card:first-child .library-card__title"), "clock.example");
        assert.deepEqual(await view.violations(), []);
        assert.deepEqual(view.problems, []);
      } finally {
        await view.close();
      }
    });
  }
});
