import { act, createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import MainApp from "../shell/MainApp.jsx";
import { mountedTreePerTest } from "../testSupport/mountedTree.js";

const items = [
  { id: "builtin-aurora", title: "极光", kind: "shader", width: 3840, height: 2160, tags: ["极光"], builtin: true },
  {
    id: "v1",
    title: "海浪",
    kind: "video",
    width: 1920,
    height: 1080,
    codec: "HEVC",
    durationMs: 61000,
    path: "/lib/v1.mp4",
    tags: ["海", "蓝", "夏", "浪", "第五"],
    variants: [{ label: "1080P" }, { label: "720P" }],
  },
  { id: "i1", title: "雪山", kind: "image", width: 1280, height: 720, path: "/lib/i1.png", tags: [] },
];
const stored = () => ({
  version: 2,
  layout: "clone",
  wallpapers: items,
  assignments: [{ monitorId: "*", wallpaperId: "v1", fit: "cover" }],
  settings: { uiTheme: "dark" },
  playlists: [{ id: "p1", name: "晨间", wallpaperIds: [] }],
  folders: [],
});

function fakeApi(overrides = {}) {
  return {
    appInfo: vi.fn(async () => ({ version: "1.1.13", eula: "", dataDir: "", platform: "web" })),
    getConfig: vi.fn(async () => stored()),
    saveConfig: vi.fn(async (config) => config),
    listMonitors: vi.fn(async () => [{ id: "PRIMARY", primary: true }]),
    decoderCaps: vi.fn(async () => []),
    checkFfmpeg: vi.fn(async () => false),
    getWallpaperStorageInfo: vi.fn(async () => null),
    listCrashLogs: vi.fn(async () => []),
    sendOptInTelemetry: vi.fn(async () => undefined),
    getOxtaAccount: vi.fn(async () => ({ loggedIn: false })),
    engineStatus: vi.fn(async () => ({ paused: false, monitors: [] })),
    fetchOnlineCatalog: vi.fn(async () => ({ items: [] })),
    ...overrides,
  };
}

const tree = mountedTreePerTest();
const { q, all, click } = tree;
const mount = (api) => tree.mount(createElement(MainApp, { api }));

const cardIds = () => all(".library-card").map((card) => card.dataset.id);

async function type(selector, text) {
  const input = q(selector);
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  await act(async () => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("library cards", () => {
  it("shows every item with its badges, meta line, first four tags and actions", async () => {
    await mount(fakeApi());
    expect(q("[data-tab='local']").textContent).toBe("本地壁纸 (3)");
    expect(cardIds()).toEqual(["builtin-aurora", "v1", "i1"]);

    const aurora = q("[data-id='builtin-aurora']");
    expect([...aurora.querySelectorAll(".library-badge")].map((badge) => badge.textContent)).toEqual([
      "4K",
      "光影",
      "内置",
    ]);
    expect(aurora.querySelector(".library-badge.is-high")).not.toBeNull();
    expect(aurora.querySelector("[data-action='remove']")).toBeNull();
    expect(aurora.querySelector("[data-action='edit']")).not.toBeNull();

    const wave = q("[data-id='v1']");
    expect(wave.classList.contains("is-in-use")).toBe(true);
    expect(wave.querySelector(".library-badge.is-in-use").textContent).toBe("使用中");
    expect(wave.querySelector(".library-card__duration").textContent).toBe("1:01");
    expect(wave.querySelector(".library-card__meta").textContent).toBe("1920×1080 · HEVC · 含 1080P/720P 优化版");
    expect([...wave.querySelectorAll(".library-card__tags li")].map((tag) => tag.textContent)).toEqual([
      "#海",
      "#蓝",
      "#夏",
      "#浪",
    ]);
    expect(wave.querySelector("[data-action='apply']").textContent).toBe("当前使用中");
    // Desktop-only actions are absent in the browser.
    for (const action of ["share", "export", "optimise", "reveal"]) {
      expect(wave.querySelector(`[data-action='${action}']`)).toBeNull();
    }
    expect(q("[data-id='i1'] [data-action='apply']").textContent).toBe("设为桌面壁纸");
  });

  it("narrows by search and kind and shows the empty state with its import button", async () => {
    await mount(fakeApi());
    await type(".library-search input", "hevc");
    expect(cardIds()).toEqual(["v1"]);
    await type(".library-search input", "");
    await click("[data-kind-filter='image']");
    expect(cardIds()).toEqual(["i1"]);
    await click("[data-kind-filter='web']");
    expect(cardIds()).toEqual([]);
    expect(q(".library-empty h2").textContent).toBe("还没有导入本地壁纸");
    await click("[data-action='empty-import']");
    expect(q(".shell-toast").textContent).toBe("请在客户端中导入本地视频或图片");
  });

  it("applies with the single * assignment and shows the item as active", async () => {
    const api = fakeApi();
    await mount(api);
    await click("[data-id='i1'] [data-action='apply']");
    expect(api.saveConfig.mock.calls[0][0].assignments).toEqual([{ monitorId: "*", wallpaperId: "i1", fit: "cover" }]);
    expect(q("[data-id='i1'] [data-action='apply']").textContent).toBe("当前使用中");
    expect(q(".shell-toast").textContent).toBe("已应用「雪山」");
  });

  it("keeps a refused favourite on screen and shows the error", async () => {
    const api = fakeApi({ saveConfig: vi.fn(async () => Promise.reject("保存配置失败: 只读")) });
    await mount(api);
    await click("[data-id='i1'] [data-action='favourite']");
    expect(q("[data-id='i1'] [data-action='favourite']").getAttribute("aria-pressed")).toBe("true");
    expect(q(".shell-toast.is-error").textContent).toBe("保存配置失败: 只读");
  });
});

describe("folders and batch mode", () => {
  it("offers Unsorted once a folder exists and removes the filter with its folder", async () => {
    await mount(fakeApi());
    expect(q("[data-folder='__unsorted__']")).toBeNull();
    expect(q("[data-action='create-folder']").disabled).toBe(true);
    await type(".library-folders__new input", "  风景 ");
    await click("[data-action='create-folder']");
    expect(q(".shell-toast").textContent).toBe("已新建文件夹「风景」");
    expect(q("[data-folder='__unsorted__']").textContent).toBe("未归类3");
    expect(cardIds()).toEqual([]);
    await click(".library-folder.is-active [data-action='delete-folder']");
    expect(q("[data-folder='__all__']").classList.contains("is-active")).toBe(true);
    expect(cardIds()).toHaveLength(3);
  });

  it("keeps every batch action but select-all disabled until something is selected", async () => {
    await mount(fakeApi());
    await click("[data-action='batch']");
    expect(q("[data-action='batch']").textContent).toBe("退出批量");
    expect(q(".library-batch__count").textContent).toBe("已选 0 项");
    const gated = ["batch-favourite", "batch-playlist", "batch-tag", "batch-remove"];
    for (const action of gated) expect(q(`[data-action='${action}']`).disabled).toBe(true);
    expect(q("[data-action='select-all']").disabled).toBe(false);

    await click("[data-id='v1'] .library-card__media");
    expect(q(".library-batch__count").textContent).toBe("已选 1 项");
    expect(q("[data-id='v1']").classList.contains("is-selected")).toBe(true);
    for (const action of gated) expect(q(`[data-action='${action}']`).disabled).toBe(false);

    await click("[data-action='select-all']");
    expect(q(".library-batch__count").textContent).toBe("已选 3 项");
    expect(q("[data-action='select-all']").textContent).toBe("取消全选");
    await click("[data-action='select-all']");
    expect(q(".library-batch__count").textContent).toBe("已选 0 项");

    await click("[data-action='batch']");
    expect(q(".library-batch")).toBeNull();
  });
});

describe("catalogue tab", () => {
  it("renders entry texts as text, never as markup, and disables installed entries", async () => {
    const hostile = {
      id: "cat-x",
      title: '<img src=x onerror="alert(1)">',
      description: "<b>粗体</b>",
      author: "<i>作者</i>",
      resolution: "4K",
      kind: "shader",
      shader: { colorA: "#111111", colorB: "#222222", colorC: "#333333" },
    };
    const installed = { id: "v1", title: "海浪", description: "", kind: "video" };
    const api = fakeApi({ fetchOnlineCatalog: vi.fn(async () => ({ items: [hostile, installed] })) });
    await mount(api);
    await click("[data-tab='catalog']");
    expect(api.fetchOnlineCatalog).toHaveBeenCalledTimes(1);
    const card = q("[data-id='cat-x']");
    expect(card.querySelector("h3").textContent).toBe(hostile.title);
    expect(card.querySelector("img, b, i")).toBeNull();
    expect(card.querySelector(".library-catalog-card__author").textContent).toBe("<i>作者</i>");
    expect(card.querySelector("[data-action='install']").textContent).toBe("一键添加到壁纸库");
    const done = q("[data-id='v1'] [data-action='install']");
    expect(done.textContent).toBe("已在壁纸库中");
    expect(done.disabled).toBe(true);
  });

  it("shows a refused catalogue as an error toast", async () => {
    const api = fakeApi({ fetchOnlineCatalog: vi.fn(async () => Promise.reject("未知命令: fetch_online_catalog")) });
    await mount(api);
    await click("[data-tab='catalog']");
    expect(q(".shell-toast.is-error").textContent).toBe("未知命令: fetch_online_catalog");
    expect(q("[data-action='refresh-catalog']").disabled).toBe(false);
  });
});

describe("library dialogs", () => {
  it("opens the preview from a card's picture and applies from it, closing it first", async () => {
    const api = fakeApi();
    await mount(api);
    await click("[data-id='i1'] .library-card__media");
    expect(q(".lib-preview")).not.toBeNull();
    await click(".lib-preview [data-action='apply']");
    expect(q(".lib-preview")).toBeNull();
    expect(api.saveConfig.mock.calls[0][0].assignments).toEqual([{ monitorId: "*", wallpaperId: "i1", fit: "cover" }]);
  });

  it("asks for the monitor with a per-monitor layout and two monitors", async () => {
    const api = fakeApi({
      getConfig: vi.fn(async () => ({ ...stored(), layout: "perMonitor" })),
      listMonitors: vi.fn(async () => [
        { id: "M1", name: "左屏", w: 2560, h: 1440, primary: true },
        { id: "M2", name: "右屏", w: 1920, h: 1080 },
      ]),
    });
    await mount(api);
    await click("[data-id='i1'] [data-action='apply']");
    expect(api.saveConfig).not.toHaveBeenCalled();
    const choices = all(".lib-dialog button").map((button) => button.textContent);
    expect(choices).toContain("右屏（1920×1080）");
    const right = all(".lib-dialog button").find((button) => button.textContent === "右屏（1920×1080）");
    await act(async () => right.click());
    expect(api.saveConfig.mock.calls[0][0].assignments).toEqual([
      { monitorId: "*", wallpaperId: "v1", fit: "cover" },
      { monitorId: "M2", wallpaperId: "i1", fit: "cover" },
    ]);
    expect(q(".lib-dialog")).toBeNull();
  });

  it("imports a web address from the header's dialog and closes it", async () => {
    const importWebUrl = vi.fn(async () => ({
      ...stored(),
      wallpapers: [...items, { id: "web-1", title: "钟", kind: "web" }],
    }));
    await mount(fakeApi({ importWebUrl }));
    await click(".shell-header [data-action='web-address']");
    await type(".lib-dialog--web [data-field='url']", " https://clock.example ");
    await type(".lib-dialog--web [data-field='title']", "钟");
    const submit = all(".lib-dialog--web button").find((button) => button.textContent === "添加到壁纸库");
    await act(async () => submit.click());
    expect(importWebUrl).toHaveBeenCalledWith("https://clock.example", "钟");
    expect(q(".lib-dialog--web")).toBeNull();
    expect(q(".shell-toast").textContent).toBe("已导入网页链接壁纸");
    expect(cardIds()).toContain("web-1");
  });

  it("shares an item on the desktop with the QR of its address and stops the push on close", async () => {
    window.__LF_HOST__ = { invoke: vi.fn(), listen: vi.fn(async () => () => {}), convertFileSrc: (path) => path };
    const session = { shareUrl: "http://192.168.1.5:7788/s/abc", fileName: "v1.mp4", fileSize: 2048, title: "海浪" };
    const api = fakeApi({ startLanPush: vi.fn(async () => session), stopLanPush: vi.fn(async () => undefined) });
    await mount(api);
    await click("[data-id='v1'] [data-action='share']");
    expect(api.startLanPush).toHaveBeenCalledWith("v1");
    expect(q(".lib-dialog--share img").getAttribute("src")).toMatch(/^data:image\/svg\+xml/);
    expect(q(".lib-dialog--share code").textContent).toBe(session.shareUrl);
    const stop = all(".lib-dialog--share button").find((button) => button.textContent === "停止传输并关闭");
    await act(async () => stop.click());
    expect(q(".lib-dialog--share")).toBeNull();
    expect(api.stopLanPush).toHaveBeenCalledTimes(1);
  });
});
