import { describe, expect, it } from "vitest";
import { automationTexts } from "./automationTexts.js";
import { bannerModel, cardModel, dayStatusText } from "./viewModels.js";

const zh = automationTexts(false);
const en = automationTexts(true);
// Thursday, 21 May 2026, 10:30.
const NOW = new Date(2026, 4, 21, 10, 30).getTime();
const thursday = {
  id: "thu",
  name: "",
  enabled: true,
  trigger: { triggerType: "weekdays", days: [4] },
  allDay: true,
  startHhmm: "00:00",
  endHhmm: "23:59",
  wallpaperId: "b",
  monitorId: "*",
};
const config = (rules = []) => ({
  wallpapers: [
    { id: "a", title: "极光" },
    { id: "b", title: "海浪" },
  ],
  assignments: [{ monitorId: "*", wallpaperId: "a", fit: "cover" }],
  schedule: { rulesEnabled: true, rules },
});

describe("bannerModel", () => {
  it.each([
    ["no rule and no engine label", [], undefined, { matched: false, label: null, wallpaper: "极光" }],
    ["the page's own label", [thursday], undefined, { matched: true, label: "每周四", wallpaper: "海浪" }],
    ["the engine's label first", [thursday], "定时规则", { matched: true, label: "定时规则", wallpaper: "海浪" }],
  ])("%s", (_, rules, engine, expected) => {
    expect(bannerModel(config(rules), engine, NOW, zh)).toEqual(expected);
  });

  it("leaves the wallpaper out without any assignment", () => {
    expect(bannerModel({ ...config(), assignments: [] }, null, NOW, zh).wallpaper).toBeNull();
  });
});

describe("cardModel", () => {
  const entry = (extra) => ({
    year: 2026,
    month: 5,
    day: 23,
    weekday: 6,
    activeRuleLabel: null,
    wallpaperId: "zz",
    matchedRuleId: null,
    matchedRuleSource: "default",
    ...extra,
  });
  it.each([
    [zh, 0, entry(), { label: "今天", ruleLine: "日常壁纸", title: "未选择壁纸", today: true, matched: false }],
    [zh, 1, entry({ activeRuleLabel: "周末" }), { label: "明天", ruleLine: "周末", matched: true }],
    [
      zh,
      2,
      entry({ wallpaperId: "b" }),
      {
        label: "周六",
        date: "5/23",
        title: "海浪",
        tooltip: "点击修改 5月23日（周六）自动切换壁纸 · 当前：海浪",
        ariaLabel: "编辑 周六 5/23 自动切换壁纸",
      },
    ],
    [en, 3, entry({ wallpaperId: "b" }), { label: "Sat", ariaLabel: "Edit Sat 5/23 automation wallpaper" }],
  ])("%#", (t, index, given, expected) => {
    expect(cardModel(config(), given, index, t)).toMatchObject(expected);
  });
});

describe("dayStatusText", () => {
  const day = (source, label = null) => ({ matchedRuleSource: source, activeRuleLabel: label });
  it.each([
    [{ matchedRule: thursday, day: day("rule") }, "当前命中规则：每周四（每周四）"],
    [{ matchedRule: { ...thursday, name: "周四" }, day: day("rule") }, "当前命中规则：周四（每周四）"],
    [
      { matchedRule: null, day: day("playlist", "播放列表：晨间") },
      "当前受「播放列表：晨间」控制，保存后将按更高优先级覆盖该日壁纸",
    ],
    [
      { matchedRule: null, day: day("solar", "日出日落：白天") },
      "当前受「日出日落：白天」控制，保存后将按更高优先级覆盖该日壁纸",
    ],
    [{ matchedRule: null, day: day("default") }, "当前使用日常壁纸，选择目标壁纸即可为这一天自动切换"],
  ])("%#", (edit, text) => {
    expect(dayStatusText(edit, zh)).toBe(text);
  });
});
