import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { textsEn } from "./textsEn.js";
import { textsZh } from "./textsZh.js";
import {
  cityPresets,
  holidayPresets,
  labelTables,
  particleLabels,
  platformMatrix,
  shaderPresetLabels,
  weekdayNames,
  widgetPositionLabels,
} from "./labels.js";

function setLanguage(language) {
  Object.defineProperty(window.navigator, "language", { value: language, configurable: true });
}

// A fresh copy of the store, as a page load gives.
async function loadStore() {
  vi.resetModules();
  return import("./localeStore.js");
}

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  delete window.navigator.language;
});

describe("text tables", () => {
  const keysOf = (table) =>
    Object.entries(table).flatMap(([group, entries]) => Object.keys(entries).map((key) => `${group}.${key}`));

  it("both locales have exactly the same keys, and no text is empty", () => {
    expect(keysOf(textsEn)).toEqual(keysOf(textsZh));
    for (const table of [textsZh, textsEn]) {
      for (const entries of Object.values(table)) {
        for (const text of Object.values(entries)) expect(typeof text === "string" && text.length > 0).toBe(true);
      }
    }
  });

  it("has every group with its number of keys", () => {
    const sizes = Object.fromEntries(
      Object.entries(textsZh).map(([group, entries]) => [group, Object.keys(entries).length]),
    );
    expect(sizes).toEqual({
      brand: 3,
      nav: 6,
      status: 12,
      library: 49,
      studio: 42,
      schedule: 45,
      monitors: 14,
      settings: 104,
      about: 3,
      adjust: 24,
    });
  });

  it("keeps the same placeholders in both locales", () => {
    const placeholders = (text) => (text.match(/\{\w+\}/g) ?? []).sort();
    for (const [group, entries] of Object.entries(textsZh)) {
      for (const [key, text] of Object.entries(entries)) {
        expect([`${group}.${key}`, placeholders(textsEn[group][key])]).toEqual([`${group}.${key}`, placeholders(text)]);
      }
    }
  });

  it.each([
    ["brand.name", "澜屏幻景 Lumiframe", "Lumiframe"],
    ["brand.tagline", "4K / 8K 超高清动态壁纸", "4K / 8K Live Wallpaper Studio"],
    ["nav.schedule", "自动切换", "Automation"],
    ["nav.monitors", "显示器", "Displays"],
    ["status.pauseForAction", "暂停一段时间", "Pause for…"],
    ["status.pauseForToast", "已暂停 {n}，到时自动恢复", "Paused for {n}; resumes automatically"],
    ["status.activeRulePrefix", "当前自动规则：", "Active Rule: "],
    ["settings.themeEyecare", "护眼模式", "Eye-Care"],
    [
      "settings.themeQuickTooltip",
      "一键切换界面主题（深色 / 明亮 / 护眼）",
      "Cycle UI theme (Dark / Light / Eye-Care)",
    ],
    ["settings.languageLabel", "界面语言 / Language", "Language / 界面语言"],
    ["library.healthClean", "检查了 {n} 个本地壁纸，没有发现失效或重复的条目。", null],
    ["library.healthTitle", "壁纸库体检", null],
    ["about.aboutTitle", "关于澜屏幻景 Lumiframe", "About Lumiframe"],
    ["about.platformMatrixTitle", "全平台能力对照表", "Cross-Platform Feature Matrix"],
  ])("%s reads %j / %j", (path, zh, en) => {
    const [group, key] = path.split(".");
    expect(textsZh[group][key]).toBe(zh);
    if (en !== null) expect(textsEn[group][key]).toBe(en);
  });
});

describe("label tables", () => {
  it("cover the same values in both locales", () => {
    for (const table of Object.keys(labelTables.zh)) {
      expect(Object.keys(labelTables.en[table])).toEqual(Object.keys(labelTables.zh[table]));
    }
    expect(labelTables.zh.battery.reduce30).toBe("自动降至 30 帧");
    expect(labelTables.en.taskbarStyle.acrylic).toBe("Acrylic Frosted Glass");
  });

  it("hold the Chinese-only tables", () => {
    expect(Object.keys(particleLabels)).toEqual(["none", "snow", "rain", "fireflies", "stars", "sakura", "embers"]);
    expect(Object.keys(widgetPositionLabels)).toHaveLength(5);
    expect(shaderPresetLabels.cybergrid).toBe("雨夜赛博");
    expect(weekdayNames[0]).toEqual({ num: 1, short: "一", full: "星期一" });
    expect(weekdayNames[6]).toEqual({ num: 7, short: "日", full: "星期日" });
    expect(holidayPresets.map((h) => `${h.month}-${h.day}`)).toEqual([
      "1-1",
      "2-14",
      "5-1",
      "6-1",
      "10-1",
      "12-24",
      "12-25",
    ]);
    expect(cityPresets).toHaveLength(12);
    expect(cityPresets[0]).toEqual({ name: "北京", latitude: 39.9042, longitude: 116.4074 });
    expect(platformMatrix).toHaveLength(5);
    expect(platformMatrix.map((row) => row.linux)).toEqual([
      "WebGL2 (X11/Wayland)",
      "支持（GNOME 助手）",
      "完整支持",
      "暂不适用",
      "平滑律动模拟",
    ]);
  });
});

describe("locale store", () => {
  it.each([
    { name: "stored zh wins", stored: "zh", language: "en-US", expected: "zh" },
    { name: "stored en wins", stored: "en", language: "zh-CN", expected: "en" },
    { name: "stored fr is ignored", stored: "fr", language: "en-GB", expected: "en" },
    { name: "Chinese browser", stored: null, language: "zh-TW", expected: "zh" },
    { name: "upper-case language", stored: null, language: "ZH-HK", expected: "zh" },
    { name: "other browser language", stored: null, language: "de-DE", expected: "en" },
    { name: "no reported language", stored: null, language: "", expected: "zh" },
  ])("initial locale: $name", async ({ stored, language, expected }) => {
    if (stored) window.localStorage.setItem("lumiframe.locale.v1", stored);
    setLanguage(language);
    const store = await loadStore();
    expect(store.currentLocale()).toBe(expected);
  });

  it("picks the tables of a locale, the current one by default", async () => {
    setLanguage("en-US");
    const store = await loadStore();
    expect(store.texts()).toEqual(textsEn);
    expect(store.texts("zh")).toEqual(textsZh);
    expect(store.texts("fr")).toEqual(textsZh);
    expect(store.kindLabels().shader).toBe("Shader");
    expect(store.fitLabels("zh").contain).toBe("完整适应");
    expect(store.batteryLabels("en").pause).toBe("Pause Playback");
    expect(store.taskbarStyleLabels("zh").solid).toBe("自定义纯色");
  });

  it("setLocale stores the value and tells every subscriber, skipping one that throws", async () => {
    const store = await loadStore();
    const seen = [];
    const stopBroken = store.subscribeLocale(() => {
      throw new Error("broken view");
    });
    const stop = store.subscribeLocale((locale) => seen.push(locale));
    store.setLocale("en");
    expect(store.currentLocale()).toBe("en");
    expect(window.localStorage.getItem("lumiframe.locale.v1")).toBe("en");
    stop();
    stopBroken();
    store.setLocale("zh");
    expect(seen).toEqual(["en"]);
  });
});
