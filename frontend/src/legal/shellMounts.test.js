// The shell's mounts of the privacy notice, the legal dialog, the health dialog and Focus Mode.
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import MainApp from "../shell/MainApp.jsx";
import { mountedTreePerTest } from "../testSupport/mountedTree.js";

const ITEMS = [
  { id: "a", title: "湖光", kind: "image", path: "/m/a.png" },
  { id: "a2", title: "湖光 副本", kind: "image", path: "/m/a2.png" },
];
const storedConfig = { version: 2, wallpapers: ITEMS, assignments: [], settings: { uiTheme: "dark" } };

function fakeApi(overrides = {}) {
  return {
    appInfo: vi.fn(async () => ({
      version: "1.1.13",
      eula: "终端用户许可协议正文",
      dataDir: "/data",
      platform: "linux",
    })),
    getConfig: vi.fn(async () => storedConfig),
    listMonitors: vi.fn(async () => [{ id: "DISPLAY-1", primary: true }]),
    decoderCaps: vi.fn(async () => []),
    checkFfmpeg: vi.fn(async () => false),
    getWallpaperStorageInfo: vi.fn(async () => null),
    listCrashLogs: vi.fn(async () => []),
    sendOptInTelemetry: vi.fn(async () => undefined),
    getOxtaAccount: vi.fn(async () => ({ loggedIn: false })),
    engineStatus: vi.fn(async () => ({ paused: false, monitors: [] })),
    audioSpectrum: vi.fn(async () => ({ active: false })),
    systemStats: vi.fn(async () => ({ cpuPercent: 0, memPercent: 0 })),
    mediaNowPlaying: vi.fn(async () => ({ playing: false })),
    checkLibraryHealth: vi.fn(async () => ({
      checked: 2,
      missing: [],
      duplicates: [{ keepId: "a", ids: ["a", "a2"], size: 10 }],
      duplicateBytes: 10,
    })),
    removeWallpapers: vi.fn(async () => ({ ...storedConfig, wallpapers: [ITEMS[0]] })),
    openExternalUrl: vi.fn(async () => null),
    ...overrides,
  };
}

const tree = mountedTreePerTest();
const { q, click, container } = tree;
const mount = (api) => tree.mount(createElement(MainApp, { api }));

describe("shell mounts", () => {
  it("puts the privacy notice above the view; its link and the header button open the privacy tab", async () => {
    await mount(fakeApi());
    const body = q(".shell-view__body");
    expect(body.firstElementChild.getAttribute("aria-label")).toBe("隐私与联网提示");
    await click("[data-action='privacy-policy']");
    expect(q(".legal-dialog [data-tab='privacy']").getAttribute("aria-selected")).toBe("true");
    await click(".legal-dialog [data-tab='eula']");
    expect(q(".legal-dialog__text").textContent).toBe("终端用户许可协议正文");
    await click("[data-action='legal-close']");
    expect(q(".legal-dialog")).toBeNull();
    expect(q(".shell-header [data-action='legal']").textContent).toBe("隐私与协议");
    await click(".shell-header [data-action='legal']");
    expect(q(".legal-dialog [data-tab='privacy']").getAttribute("aria-selected")).toBe("true");
    await click("[data-action='legal-close']");
    await click("[data-action='privacy-ack']");
    expect(q("[aria-label='隐私与联网提示']")).toBeNull();
    expect(window.localStorage.getItem("lumiframe.privacy_ack.v2")).toBe("1");
  });

  it("opens the health dialog from the library's local tab on the desktop and stores what it removes", async () => {
    window.__LF_HOST__ = { invoke: vi.fn(), listen: vi.fn(async () => () => {}), convertFileSrc: (p) => p };
    const api = fakeApi();
    await mount(api);
    expect(q("[data-action='library-health']").textContent).toBe("检查壁纸库");
    const cards = () => [...container().querySelectorAll("article[data-id]")].map((card) => card.dataset.id);
    expect(cards()).toEqual(["a", "a2"]);
    await click("[data-action='library-health']");
    expect(api.checkLibraryHealth).toHaveBeenCalledTimes(1);
    const statusCalls = api.engineStatus.mock.calls.length;
    await click("[data-action='remove-duplicate-group']");
    expect(api.removeWallpapers).toHaveBeenCalledWith(["a2"]);
    expect(api.engineStatus.mock.calls.length).toBeGreaterThan(statusCalls);
    expect(cards()).toEqual(["a"]);
    expect(q(".shell-toast").textContent).toBe("已从壁纸库移除 1 个条目");
    await click("[data-action='health-close']");
    expect(q(".modal-health")).toBeNull();
  });

  it("has no health button in the browser", async () => {
    await mount(fakeApi());
    expect(q("[data-action='library-health']")).toBeNull();
  });

  it("mounts Focus Mode under its key", async () => {
    await mount(fakeApi());
    await click("[data-view='focus']");
    expect(q(".shell-view").dataset.view).toBe("focus");
    expect(q(".focus-timer__digits").textContent).toBe("25:00");
    expect(q(".focus-page__stage img").getAttribute("alt")).toBe("湖光");
  });
});
