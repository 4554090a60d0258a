import { act, createElement, useState } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { textsEn } from "../locale/textsEn.js";
import { textsZh } from "../locale/textsZh.js";
import { clientSolarTimes } from "../schedule/clientSolar.js";
import AutomationView from "./AutomationView.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// Thursday, 21 May 2026, 10:30 in the tests' zone.
const NOW = new Date(2026, 4, 21, 10, 30).getTime();
const now = () => NOW;
const wallpapers = [
  { id: "a", title: "极光", width: 3840, height: 2160, tags: ["雪山"] },
  { id: "b", title: "海浪", width: 1920, height: 1080, tags: [] },
];
const ONE_MONITOR = [{ id: "DISPLAY-1", name: "主屏幕" }];
const TWO_MONITORS = [...ONE_MONITOR, { id: "DISPLAY-2", name: "副屏" }];

function makeConfig(schedule = {}, extra = {}) {
  return {
    wallpapers,
    assignments: [{ monitorId: "*", wallpaperId: "a", fit: "cover" }],
    playlists: [],
    schedule: {
      rulesEnabled: false,
      rules: [],
      solar: { enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京" },
      playlistEnabled: false,
      rotateOnStartup: false,
      rotateOnUnlock: false,
      ...schedule,
    },
    ...extra,
  };
}

let root;
let container;

// Saves land in the page state at once, as the shell's callback does.
function Harness({ initial, onSave, ...props }) {
  const [config, setConfig] = useState(initial);
  const saveConfigAndRefresh = (next, message) => {
    setConfig(next);
    onSave(next, message);
  };
  return createElement(AutomationView, { ...props, config, saveConfigAndRefresh });
}

async function render({ config = makeConfig(), monitors = ONE_MONITOR, activeRule, english = false, api } = {}) {
  const onSave = vi.fn();
  const host = api ?? { solarTimesToday: vi.fn(() => Promise.reject(new Error("无主机"))) };
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  const props = {
    initial: config,
    onSave,
    monitors,
    activeRule,
    english,
    texts: english ? textsEn : textsZh,
    api: host,
    now,
  };
  await act(async () => root.render(createElement(Harness, props)));
  return { onSave, api: host, lastSaved: () => onSave.mock.calls.at(-1) };
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

const $ = (selector) => container.querySelector(selector);
const $$ = (selector) => [...container.querySelectorAll(selector)];
const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

function setValue(element, value) {
  const proto = element instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value").set.call(element, value);
  act(() =>
    element.dispatchEvent(new Event(element instanceof HTMLSelectElement ? "change" : "input", { bubbles: true })),
  );
}

describe("AutomationView banner", () => {
  it.each([
    ["the engine's label first", "引擎规则", { rulesEnabled: true }, "正在生效：引擎规则（当前壁纸：海浪）"],
    ["the page's own evaluation", undefined, { rulesEnabled: true }, "正在生效：周四（当前壁纸：海浪）"],
    ["the default text without a label", undefined, { rulesEnabled: false }, textsZh.schedule.bannerDefault],
  ])("shows %s", async (_, activeRule, schedule, text) => {
    const thursday = {
      id: "r",
      name: "周四",
      enabled: true,
      trigger: { triggerType: "weekdays", days: [4] },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "b",
      monitorId: "*",
    };
    await render({ config: makeConfig({ ...schedule, rules: [thursday] }), activeRule });
    expect($(".auto-banner__text").textContent).toBe(text);
  });
});

describe("AutomationView rule editor", () => {
  it("saves the weekend template with a blank name as its summary, first in the list", async () => {
    const existing = {
      id: "old",
      name: "旧",
      enabled: true,
      trigger: { triggerType: "monthlyDay", day: 1 },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "a",
      monitorId: "*",
    };
    const { lastSaved } = await render({ config: makeConfig({ rules: [existing] }) });
    click($("[data-action='rule-template'][data-template='weekend']"));
    expect($("[data-field='rule-monitor']")).toBeNull();
    setValue($("[data-field='rule-name']"), "  ");
    click($("[data-action='rule-save']"));
    const [saved, message] = lastSaved();
    expect(message).toBe("已保存自动切换规则「每周六、周日」");
    expect(saved.schedule.rulesEnabled).toBe(true);
    expect(saved.schedule.rules.map((r) => r.name)).toEqual(["每周六、周日", "旧"]);
    expect(saved.schedule.rules[0]).toMatchObject({
      monitorId: "*",
      wallpaperId: "a",
      trigger: { triggerType: "weekdays", days: [6, 7] },
    });
    expect($("[role='dialog']")).toBeNull();
    expect($$(".auto-rule__name").map((b) => b.textContent)).toEqual(["每周六、周日", "旧"]);
  });

  it("refuses to take away the only weekday and resets the trigger on a kind change", async () => {
    const { onSave } = await render();
    click($("[data-action='rule-template'][data-template='weekday']"));
    const pressed = () =>
      $$("[data-action='rule-weekday']")
        .filter((pill) => pill.getAttribute("aria-pressed") === "true")
        .map((pill) => pill.textContent);
    click($("[data-action='rule-weekday'][data-weekday='4']"));
    expect(pressed()).toEqual(["周四"]);
    click($("[data-action='rule-weekday'][data-weekday='1']"));
    expect(pressed()).toEqual(["周一", "周四"]);
    click($("[data-action='rule-kind'][data-value='weekdays']"));
    expect(pressed()).toEqual(["周四"]);
    click($("[data-action='rule-kind'][data-value='exactDate']"));
    expect($("[data-field='rule-date']").value).toBe("2026-05-21");
    click($("[data-action='rule-cancel']"));
    expect($("[role='dialog']")).toBeNull();
    expect(onSave).not.toHaveBeenCalled();
  });

  it("offers the target monitor with two monitors and replaces an edited rule in place", async () => {
    const rule = (id) => ({
      id,
      name: id,
      enabled: true,
      trigger: { triggerType: "weekdays", days: [1] },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "a",
      monitorId: "*",
      fit: "contain",
    });
    const { lastSaved } = await render({
      config: makeConfig({ rules: [rule("r1"), rule("r2")] }),
      monitors: TWO_MONITORS,
    });
    click($$("[data-action='rule-edit']")[1]);
    setValue($("[data-field='rule-monitor']"), "DISPLAY-2");
    setValue($("[data-field='rule-wallpaper']"), "b");
    click($("[data-action='rule-save']"));
    const [saved] = lastSaved();
    expect(saved.schedule.rules.map((r) => r.id)).toEqual(["r1", "r2"]);
    expect(saved.schedule.rules[1]).toMatchObject({ monitorId: "DISPLAY-2", wallpaperId: "b", fit: "contain" });
  });

  it("moves, switches and deletes rows, saving each at once", async () => {
    const rule = (id) => ({
      id,
      name: id,
      enabled: true,
      trigger: { triggerType: "weekdays", days: [1] },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "a",
      monitorId: "*",
    });
    const { lastSaved } = await render({ config: makeConfig({ rules: [rule("r1"), rule("r2")] }) });
    expect($$("[data-action='rule-up']").map((b) => b.disabled)).toEqual([true, false]);
    expect($$("[data-action='rule-down']").map((b) => b.disabled)).toEqual([false, true]);
    click($$("[data-action='rule-up']")[1]);
    expect(lastSaved()[0].schedule.rules.map((r) => r.id)).toEqual(["r2", "r1"]);
    click($$("[data-action='rule-enabled']")[0]);
    expect(lastSaved()).toEqual([expect.objectContaining({}), undefined]);
    expect(lastSaved()[0].schedule.rules[0].enabled).toBe(false);
    click($$("[data-action='rule-delete']")[0]);
    expect(lastSaved()[1]).toBe("已删除自动切换规则");
    expect(lastSaved()[0].schedule.rules.map((r) => r.id)).toEqual(["r1"]);
  });
});

describe("AutomationView forecast and day editor", () => {
  it("labels seven cards and writes one exact-date rule for today only", async () => {
    const { lastSaved } = await render();
    const cards = $$("[data-action='edit-day']");
    expect(cards.map((card) => card.querySelector(".auto-day-card__label").textContent)).toEqual([
      "今天",
      "明天",
      "周六",
      "周日",
      "周一",
      "周二",
      "周三",
    ]);
    expect(cards[0].getAttribute("aria-label")).toBe("编辑 今天 5/21 自动切换壁纸");
    click(cards[0]);
    expect($(".auto-modal__title").textContent).toBe("编辑排期 · 5月21日（周四）今天");
    expect($(".auto-modal__status").textContent).toBe("当前使用日常壁纸，选择目标壁纸即可为这一天自动切换");
    expect($("[data-action='day-restore']")).toBeNull();
    click($("[data-action='day-scope'][data-value='exactDate']"));
    expect($("[data-field='day-name']").value).toBe("5月21日专属壁纸");
    click($("[data-action='day-wallpaper'][data-wallpaper-id='b']"));
    click($("[data-action='day-save']"));
    const [saved, message] = lastSaved();
    expect(message).toBe("已更新 5/21 排期「5月21日专属壁纸」");
    expect(saved.schedule.rules).toHaveLength(1);
    expect(saved.schedule.rules[0]).toMatchObject({
      trigger: { triggerType: "exactDate", year: 2026, month: 5, day: 21 },
      wallpaperId: "b",
    });
    expect(saved.schedule.rules[0].id).toMatch(/^rule-\d+-[0-9a-z]{1,4}$/);
    expect(cards[0].querySelector(".auto-day-card__title").textContent).toBe("海浪");
    expect(cards[0].dataset.matched).toBe("true");
  });

  it("splits a multi-day rule from its card and restores another day", async () => {
    const mtf = {
      id: "mtf",
      name: "一四五",
      enabled: true,
      trigger: { triggerType: "weekdays", days: [1, 4, 5] },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "b",
      monitorId: "*",
    };
    const { lastSaved } = await render({ config: makeConfig({ rulesEnabled: true, rules: [mtf] }) });
    click($$("[data-action='edit-day']")[0]);
    expect($(".auto-modal__status").textContent).toBe("当前命中规则：一四五（每周一、周四、周五）");
    expect($$("[data-action='day-target']").map((b) => b.textContent)).toEqual([
      "仅修改周四（自动拆分）",
      "修改整条规则「一四五」",
    ]);
    click($("[data-action='day-target'][data-value='wholeRule']"));
    expect($("[data-action='day-scope']")).toBeNull();
    click($("[data-action='day-target'][data-value='singleDay']"));
    click($("[data-action='day-save']"));
    expect(lastSaved()[0].schedule.rules.map((r) => r.trigger.days)).toEqual([[4], [1, 5]]);
    click($$("[data-action='edit-day']")[1]);
    click($("[data-action='day-restore']"));
    expect(lastSaved()[1]).toBe("已将 5/22 恢复为日常壁纸");
    expect(lastSaved()[0].schedule.rules.map((r) => r.trigger.days)).toEqual([[4], [1]]);
  });

  it.each([
    ["the backdrop", "[data-action='modal-backdrop']"],
    ["the close button", "[data-action='day-close']"],
    ["cancel", "[data-action='day-cancel']"],
  ])("closes the day editor by %s without saving", async (_, selector) => {
    const { onSave } = await render();
    click($$("[data-action='edit-day']")[3]);
    click($("[data-action='day-wallpaper'][data-wallpaper-id='b']"));
    click($(selector));
    expect($("[role='dialog']")).toBeNull();
    expect(onSave).not.toHaveBeenCalled();
  });

  it("shows the target monitor in the day editor only with two monitors", async () => {
    const { lastSaved } = await render({ monitors: TWO_MONITORS });
    click($$("[data-action='edit-day']")[0]);
    setValue($("[data-field='day-monitor']"), "DISPLAY-2");
    click($("[data-action='day-save']"));
    expect(lastSaved()[0].schedule.rules[0]).toMatchObject({
      monitorId: "DISPLAY-2",
      trigger: { triggerType: "weekdays", days: [4] },
    });
  });

  it("hands a day to the full rule editor without saving", async () => {
    const { onSave } = await render();
    click($$("[data-action='edit-day']")[2]);
    click($("[data-action='day-full-editor']"));
    expect($(".auto-modal__title").textContent).toBe("编辑自动切换规则");
    expect($("[data-field='rule-name']").value).toBe("星期六专属壁纸");
    expect($("[data-action='rule-weekday'][data-weekday='6']").getAttribute("aria-pressed")).toBe("true");
    expect(onSave).not.toHaveBeenCalled();
  });

  it("searches a library of more than six items by title, tag or codec", async () => {
    const many = Array.from({ length: 7 }, (_, i) => ({
      id: `w${i}`,
      title: `壁纸${i}`,
      tags: i === 3 ? ["Neon"] : [],
      codec: i === 5 ? "HEVC" : undefined,
    }));
    await render({ config: makeConfig({}, { wallpapers: many }) });
    click($$("[data-action='edit-day']")[0]);
    const shown = () => $$("[data-action='day-wallpaper']").map((b) => b.dataset.wallpaperId);
    expect(shown()).toHaveLength(7);
    setValue($("[data-field='day-search']"), " neon ");
    expect(shown()).toEqual(["w3"]);
    setValue($("[data-field='day-search']"), "hevc");
    expect(shown()).toEqual(["w5"]);
    setValue($("[data-field='day-search']"), "无");
    expect($(".auto-picker__empty").textContent).toBe("没有匹配的壁纸");
  });
});

describe("AutomationView day phases and playlists", () => {
  it("shows the host's solar times, and the page's own when the host fails", async () => {
    const reply = { dawnMins: 300, sunriseMins: 345, sunsetMins: 1150, duskMins: 1195, currentPhase: "白昼" };
    await render({ api: { solarTimesToday: vi.fn(() => Promise.resolve(reply)) } });
    expect($(".auto-solar__summary").textContent).toBe("当前时段：白昼黎明 05:00日出 05:45日落 19:10入夜 19:55");
    act(() => root.unmount());
    container.remove();
    await render();
    const own = clientSolarTimes(39.9042, 116.4074, NOW);
    expect($(".auto-solar__summary").dataset.phase).toBe(own.currentPhase);
  });

  it("asks the host again for a new city and clears a slot with the empty choice", async () => {
    const api = { solarTimesToday: vi.fn(() => Promise.reject(new Error("x"))) };
    const { lastSaved } = await render({
      api,
      config: makeConfig({
        solar: { enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京", duskWallpaperId: "a" },
      }),
    });
    await act(async () => setValue($("[data-field='solar-city']"), "东京"));
    expect(lastSaved()[0].schedule.solar).toMatchObject({ city: "东京", latitude: 35.6762, longitude: 139.6503 });
    expect(api.solarTimesToday).toHaveBeenLastCalledWith(35.6762, 139.6503);
    setValue($("[data-field='solar-slot'][data-slot='duskWallpaperId']"), "");
    expect("duskWallpaperId" in lastSaved()[0].schedule.solar).toBe(false);
  });

  it("creates playlists by Enter and by the button, and hands the active mark on when one is deleted", async () => {
    const { lastSaved } = await render();
    const field = $("[data-field='playlist-name']");
    setValue(field, " 晨间 ");
    act(() => field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(lastSaved()[1]).toBe("已创建播放列表「晨间」");
    expect(field.value).toBe("");
    click($("[data-action='playlist-create']"));
    expect(lastSaved()[1]).toBe("已创建播放列表「我的轮播 2」");
    const [saved] = lastSaved();
    expect(saved.playlists.map((p) => [p.name, p.wallpaperIds])).toEqual([
      ["晨间", ["a", "b"]],
      ["我的轮播 2", ["a", "b"]],
    ]);
    expect(saved.schedule.activePlaylistId).toBe(saved.playlists[0].id);
    expect($$("[data-action='playlist-activate']").map((r) => r.checked)).toEqual([true, false]);
    click($$("[data-action='playlist-delete']")[0]);
    expect(lastSaved()[1]).toBeUndefined();
    expect(lastSaved()[0].schedule.activePlaylistId).toBe(saved.playlists[1].id);
  });

  it("flips the playlist and rotation switches and asks for the next wallpaper", async () => {
    const onNextWallpaper = vi.fn();
    container = document.createElement("div");
    document.body.append(container);
    root = createRoot(container);
    const onSave = vi.fn();
    const api = { solarTimesToday: () => Promise.reject(new Error("x")) };
    await act(async () =>
      root.render(createElement(Harness, { initial: makeConfig(), onSave, onNextWallpaper, texts: textsZh, api, now })),
    );
    for (const [action, key] of [
      ["playlist-enabled", "playlistEnabled"],
      ["rotate-on-startup", "rotateOnStartup"],
      ["rotate-on-unlock", "rotateOnUnlock"],
    ]) {
      click($(`[data-action='${action}']`));
      expect(onSave.mock.calls.at(-1)[0].schedule[key]).toBe(true);
    }
    click($("[data-action='next-wallpaper']"));
    expect(onNextWallpaper).toHaveBeenCalledTimes(1);
  });
});

describe("AutomationView in English", () => {
  it("takes the labels of the English table and the English pairs", async () => {
    await render({ english: true });
    expect($(".auto-banner__title").textContent).toBe(textsEn.schedule.bannerTitle);
    expect(
      $$(".auto-day-card__label")
        .slice(0, 3)
        .map((l) => l.textContent),
    ).toEqual(["Today", "Tomorrow", "Sat"]);
    expect($(".auto-forecast .auto-block__title").textContent).toBe("Next 7 Days of Automation");
  });
});
