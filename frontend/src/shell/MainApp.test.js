import { act, createElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import ErrorBoundary from "./ErrorBoundary.jsx";
import MainApp from "./MainApp.jsx";
import { mountedTreePerTest } from "../testSupport/mountedTree.js";

const running = {
  version: "1.1.13",
  paused: false,
  activeRule: null,
  audioActive: false,
  iconsHidden: false,
  monitors: [],
};
const storedConfig = { version: 2, wallpapers: [], assignments: [], settings: { uiTheme: "dark" } };

// Every command answers like an idle desktop; `overrides` replace single methods.
function fakeApi(overrides = {}) {
  return {
    appInfo: vi.fn(async () => ({ version: "1.1.13", eula: "", dataDir: "/data", platform: "linux" })),
    getConfig: vi.fn(async () => storedConfig),
    listMonitors: vi.fn(async () => [{ id: "DISPLAY-1", primary: true }]),
    decoderCaps: vi.fn(async () => []),
    checkFfmpeg: vi.fn(async () => true),
    getWallpaperStorageInfo: vi.fn(async () => null),
    listCrashLogs: vi.fn(async () => []),
    sendOptInTelemetry: vi.fn(async () => undefined),
    getOxtaAccount: vi.fn(async () => ({ loggedIn: false })),
    listMyFeedbacks: vi.fn(async () => ({ items: [], unread_count: 0 })),
    engineStatus: vi.fn(async () => running),
    ensureEngine: vi.fn(async () => undefined),
    enginePause: vi.fn(async (paused) => paused),
    nextWallpaper: vi.fn(async () => undefined),
    randomWallpaper: vi.fn(async () => undefined),
    importFiles: vi.fn(async (paths) => ({
      config: storedConfig,
      added: paths.map((p) => ({ path: p })),
      skipped: 0,
      errors: [],
    })),
    setUiTheme: vi.fn(async () => undefined),
    audioSpectrum: vi.fn(async () => ({ active: false })),
    systemStats: vi.fn(async () => ({ cpuPercent: 0, memPercent: 0 })),
    mediaNowPlaying: vi.fn(async () => ({ playing: false })),
    ...overrides,
  };
}

const { mount, unmount, q, click, container } = mountedTreePerTest();

afterEach(() => {
  vi.useRealTimers();
});

describe("MainApp engine dock", () => {
  it("offers the start button while the engine is unreachable and shows it running after the next poll", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "setTimeout", "clearTimeout"] });
    let reachable = false;
    const api = fakeApi({
      engineStatus: vi.fn(async () => (reachable ? running : Promise.reject("后台状态未初始化"))),
    });
    await mount(createElement(MainApp, { api }));
    expect(q(".shell-dock__label").textContent).toBe("待启动");
    expect(q(".shell-dock__main").textContent).toBe("启动");

    await click(".shell-dock__main");
    expect(api.ensureEngine).toHaveBeenCalledTimes(1);
    expect(q(".shell-toast").textContent).toBe("动态壁纸已启动");

    reachable = true;
    await act(() => vi.advanceTimersByTimeAsync(2500));
    expect(q(".shell-dock__label").textContent).toBe("运行中");
    expect(q(".shell-dock__main").textContent).toBe("暂停壁纸");
  });

  it("pauses for two hours from the menu", async () => {
    const api = fakeApi();
    await mount(createElement(MainApp, { api }));
    await click("[data-action='pause-for']");
    const labels = [...container().querySelectorAll(".shell-pause-menu [role='menuitem']")].map((b) => b.textContent);
    expect(labels).toEqual(["15 分钟", "30 分钟", "1 小时", "2 小时"]);
    await click("[data-minutes='120']");
    expect(api.enginePause).toHaveBeenCalledWith(true, 120);
    expect(q(".shell-pause-menu")).toBeNull();
    expect(q(".shell-toast").textContent).toBe("已暂停 2 小时，到时自动恢复");
  });

  it("shows one error toast when start-up loading fails and keeps the dock usable", async () => {
    const api = fakeApi({ getConfig: vi.fn(async () => Promise.reject("读取配置失败: 权限不足")) });
    await mount(createElement(MainApp, { api }));
    expect(q(".shell-toast.is-error").textContent).toBe("读取配置失败: 权限不足");
    expect(q(".shell-dock__label").textContent).toBe("运行中");
  });
});

describe("MainApp navigation and header", () => {
  it("opens each view's frame under its title", async () => {
    await mount(createElement(MainApp, { api: fakeApi() }));
    await click("[data-view='monitors']");
    expect(q(".shell-header__title").textContent).toBe("显示器");
    expect(q(".shell-view").dataset.view).toBe("monitors");
    expect(q("[data-action='refresh-displays']").textContent).toBe("刷新屏幕");
    expect(q(".shell-header [data-action='random']")).toBeNull();
  });

  it("switches the locale and cycles the theme with an announcement", async () => {
    const api = fakeApi();
    await mount(createElement(MainApp, { api }));
    await click("[data-action='locale']");
    expect(q(".shell-header__title").textContent).toBe("Library");
    expect(q("[data-action='locale']").textContent).toBe("中文");
    await click("[data-action='theme']");
    expect(api.setUiTheme).toHaveBeenCalledWith("light");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    expect(q(".shell-toast").textContent).toBe("Switched UI theme: Light");
  });
});

describe("MainApp library header", () => {
  const actions = () =>
    [...container().querySelectorAll(".shell-header__actions [data-action]")].map((b) => b.dataset.action);

  it("offers web address and import media in the browser, and the package import only on the desktop", async () => {
    await mount(createElement(MainApp, { api: fakeApi() }));
    expect(actions()).toEqual(["random", "web-address", "import-media", "theme", "locale", "legal", "account"]);
    expect(q("[data-action='import-media']").textContent).toBe("导入壁纸");
    unmount();

    window.__LF_HOST__ = { invoke: vi.fn(), listen: vi.fn(async () => () => {}), convertFileSrc: (p) => p };
    await mount(createElement(MainApp, { api: fakeApi() }));
    expect(actions()).toEqual([
      "random",
      "import-package",
      "web-address",
      "import-media",
      "theme",
      "locale",
      "legal",
      "account",
    ]);
    expect(q("[data-action='import-package']").textContent).toBe("导入壁纸包");
  });

  it("disables the four while an import runs and spins the import button", async () => {
    let finish;
    const open = vi.fn(async () => ["/m/a.mp4"]);
    window.__LF_HOST__ = {
      invoke: vi.fn(),
      listen: vi.fn(async () => () => {}),
      convertFileSrc: (p) => p,
      dialog: { open, save: vi.fn() },
    };
    const api = fakeApi({
      importFiles: vi.fn(
        () =>
          new Promise((resolve) => {
            finish = () => resolve({ config: storedConfig, added: [{ path: "/m/a.mp4" }], skipped: 0, errors: [] });
          }),
      ),
    });
    await mount(createElement(MainApp, { api }));
    await click("[data-action='import-media']");
    expect(open.mock.calls[0][0]).toMatchObject({ multiple: true });
    expect(api.importFiles).toHaveBeenCalledWith(["/m/a.mp4"]);
    const four = ["random", "import-package", "web-address", "import-media"];
    expect(four.map((action) => q(`.shell-header [data-action='${action}']`).disabled)).toEqual([
      true,
      true,
      true,
      true,
    ]);
    expect(q("[data-action='import-media']").getAttribute("aria-busy")).toBe("true");
    expect(q("[data-action='import-package']").getAttribute("aria-busy")).toBeNull();

    await act(async () => finish());
    expect(four.map((action) => q(`.shell-header [data-action='${action}']`).disabled)).toEqual([
      false,
      false,
      false,
      false,
    ]);
    expect(q(".shell-toast").textContent).toBe("已导入 1 个壁纸");
  });
});

describe("MainApp file drops", () => {
  function fakeHost() {
    const handlers = {};
    window.__LF_HOST__ = {
      invoke: vi.fn(),
      listen: vi.fn(async (name, handler) => {
        handlers[name] = handler;
        return () => delete handlers[name];
      }),
      convertFileSrc: (path) => path,
    };
    return handlers;
  }

  it("imports a dropped folder and two files in one call", async () => {
    const handlers = fakeHost();
    const api = fakeApi();
    await mount(createElement(MainApp, { api }));
    await act(async () => handlers["lf://drag-enter"]({ payload: { paths: ["/m/clips"] } }));
    expect(q(".shell-drop-overlay")).not.toBeNull();
    const paths = ["/m/clips", "/m/a.mp4", "/m/b.png"];
    await act(async () => handlers["lf://drag-drop"]({ payload: { paths } }));
    expect(q(".shell-drop-overlay")).toBeNull();
    expect(api.importFiles).toHaveBeenCalledTimes(1);
    expect(api.importFiles).toHaveBeenCalledWith(paths);
    expect(q(".shell-toast").textContent).toBe("已导入 3 个壁纸");
  });

  it("shows a refused import as an error toast", async () => {
    const handlers = fakeHost();
    const api = fakeApi({ importFiles: vi.fn(async () => Promise.reject("导入失败: 磁盘已满")) });
    await mount(createElement(MainApp, { api }));
    await act(async () => handlers["lf://drag-drop"]({ payload: { paths: ["/m/a.mp4"] } }));
    expect(q(".shell-toast.is-error").textContent).toBe("导入失败: 磁盘已满");
  });
});

describe("ErrorBoundary", () => {
  function Broken({ error }) {
    throw error;
  }

  it.each([
    { name: "an error message", error: new Error("items is undefined"), shown: "items is undefined" },
    { name: "no message", error: new Error(""), shown: "界面渲染出现未预期异常" },
  ])("replaces the page with the alert card for $name", async ({ error, shown }) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const swallow = (event) => event.preventDefault();
    window.addEventListener("error", swallow);
    await mount(createElement(ErrorBoundary, null, createElement(Broken, { error })));
    const card = q("[role='alert']");
    expect(card.querySelector("h1").textContent).toBe("Lumiframe 界面遇到意外异常");
    expect(card.querySelector("pre").textContent).toBe(shown);
    expect(card.querySelector("button").textContent).toBe("重新加载界面");
    expect(logged).toHaveBeenCalledWith("[Lumiframe ErrorBoundary]", error);
    window.removeEventListener("error", swallow);
    logged.mockRestore();
  });
});
