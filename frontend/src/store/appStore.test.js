import { afterEach, describe, expect, it, vi } from "vitest";
import { createHostApi } from "../host/hostApi.js";
import { defaultConfig } from "../model/defaultConfig.js";
import { version as packageVersion } from "../../package.json";
import { chooseMonitor, createAppStore } from "./appStore.js";

const refused = (reason) => ({ refused: reason });

// A desktop host whose invoke answers each command from `replies`; a `refused(...)` entry rejects.
function installHost(replies) {
  const invoke = vi.fn(async (command) => {
    if (!(command in replies)) throw `unexpected command ${command}`;
    const reply = replies[command];
    if (reply?.refused !== undefined) throw reply.refused;
    return reply;
  });
  window.__LF_HOST__ = { invoke, listen: vi.fn(async () => () => {}), convertFileSrc: (path) => path };
  return invoke;
}

const storedConfig = { version: 2, wallpapers: [], assignments: [], settings: { uiTheme: "light" } };
const displays = [
  { id: "DISPLAY-1", primary: false },
  { id: "DISPLAY-2", primary: true },
];
const startupReplies = () => ({
  app_info: { version: "1.1.13", eula: "terms", dataDir: "/data", platform: "linux" },
  get_config: storedConfig,
  list_monitors: displays,
  decoder_caps: [{ codec: "h264", hardware: true }],
  check_ffmpeg: true,
  get_wallpaper_storage_info: { dir: "/data/wallpapers", bytes: 2048 },
  list_crash_logs: [{ name: "crash-1.txt" }],
});

afterEach(() => {
  delete window.__LF_HOST__;
  delete document.visibilityState;
});

describe("app store state", () => {
  it("starts from the defaults with the package's version", () => {
    const state = createAppStore(createHostApi()).getState();
    expect(state.config).toBe(defaultConfig);
    expect(state.status).toBeNull();
    expect(state.appInfo).toEqual({ version: packageVersion, eula: "", dataDir: "", platform: "web" });
    expect(state.monitors).toEqual([]);
    expect(state.account).toEqual({ loggedIn: false });
  });

  it("tells its listeners of each change, not of equal values, and stops after unsubscribing", () => {
    const store = createAppStore(createHostApi());
    const heard = [];
    const unsubscribe = store.subscribe(() => heard.push(store.getState().selectedMonitor));
    const before = store.getState();

    store.setSelectedMonitor("DISPLAY-2");
    store.setSelectedMonitor("DISPLAY-2");
    expect(heard).toEqual(["DISPLAY-2"]);
    expect(before.selectedMonitor).toBe("");

    const unchanged = store.getState();
    store.setConfig((config) => config);
    expect(store.getState()).toBe(unchanged);

    unsubscribe();
    store.setSelectedMonitor("DISPLAY-1");
    expect(heard).toEqual(["DISPLAY-2"]);
    expect(store.getState().selectedMonitor).toBe("DISPLAY-1");
  });

  it("applies setter functions to the current value", () => {
    const store = createAppStore(createHostApi());
    store.setStatus({ paused: false, iconsHidden: false });
    store.setStatus((status) => ({ ...status, paused: true }));
    store.setConfig((config) => ({ ...config, version: 3 }));
    expect(store.getState().status).toEqual({ paused: true, iconsHidden: false });
    expect(store.getState().config).toEqual({ ...defaultConfig, version: 3 });
  });

  it.each([
    { name: "keeps the chosen monitor", selected: "DISPLAY-1", monitors: displays, chosen: "DISPLAY-1" },
    { name: "takes the primary", selected: "", monitors: displays, chosen: "DISPLAY-2" },
    { name: "takes the first without a primary", selected: "", monitors: [{ id: "A" }, { id: "B" }], chosen: "A" },
    { name: "has none without monitors", selected: "", monitors: [], chosen: "" },
  ])("chooseMonitor $name", ({ selected, monitors, chosen }) => {
    expect(chooseMonitor(selected, monitors)).toBe(chosen);
  });
});

describe("app store loading through the host wrappers", () => {
  it("loads every start-up fact from the desktop host", async () => {
    const invoke = installHost(startupReplies());
    const store = createAppStore(createHostApi());
    const heard = vi.fn();
    store.subscribe(heard);

    const result = await store.loadHostFacts();
    await vi.waitFor(() => expect(store.getState().crashLogs).toEqual([{ name: "crash-1.txt" }]));

    expect(result).toEqual({ config: storedConfig, failures: [] });
    const state = store.getState();
    expect(state.appInfo).toEqual(startupReplies().app_info);
    expect(state.config).toEqual(storedConfig);
    expect(state.monitors).toEqual(displays);
    expect(state.selectedMonitor).toBe("DISPLAY-2");
    expect(state.decoderCaps).toEqual([{ codec: "h264", hardware: true }]);
    expect(state.ffmpegAvailable).toBe(true);
    expect(state.storageInfo).toEqual({ dir: "/data/wallpapers", bytes: 2048 });
    expect(heard).toHaveBeenCalledTimes(2);
    expect(invoke.mock.calls).toEqual(Object.keys(startupReplies()).map((command) => [command, {}]));
  });

  it("keeps what arrived and reports the failed requests in order; storage answers are optional", async () => {
    installHost({
      ...startupReplies(),
      get_config: refused("读取配置失败: 权限不足"),
      decoder_caps: refused("解码能力未知"),
      get_wallpaper_storage_info: refused("存储目录不可读"),
      list_crash_logs: refused("崩溃目录不可读"),
    });
    const store = createAppStore(createHostApi());

    const result = await store.loadHostFacts();

    expect(result).toEqual({ config: undefined, failures: ["读取配置失败: 权限不足", "解码能力未知"] });
    const state = store.getState();
    expect(state.config).toBe(defaultConfig);
    expect(state.decoderCaps).toEqual([]);
    expect(state.storageInfo).toBeNull();
    expect(state.crashLogs).toEqual([]);
    expect(state.monitors).toEqual(displays);
    expect(state.ffmpegAvailable).toBe(true);
  });

  it("keeps a monitor chosen before a reload", async () => {
    installHost(startupReplies());
    const store = createAppStore(createHostApi());
    store.setSelectedMonitor("DISPLAY-1");
    await store.loadHostFacts();
    expect(store.getState().selectedMonitor).toBe("DISPLAY-1");
  });

  it("asks no desktop-only facts without a desktop host", async () => {
    const api = { ...createHostApi(), listCrashLogs: vi.fn(), getWallpaperStorageInfo: vi.fn(async () => null) };
    const store = createAppStore(api);
    const result = await store.loadHostFacts();
    await store.refreshStorageInfo();
    expect(result.failures).toEqual([]);
    expect(store.getState().appInfo.platform).toBe("web");
    expect(api.listCrashLogs).not.toHaveBeenCalled();
    expect(api.getWallpaperStorageInfo).toHaveBeenCalledTimes(1);
  });

  it.each([
    { name: "a new answer replaces the facts", reply: { dir: "/new", bytes: 1 }, kept: { dir: "/new", bytes: 1 } },
    { name: "no answer keeps them", reply: null, kept: { dir: "/data/wallpapers", bytes: 2048 } },
    { name: "a refusal keeps them", reply: refused("目录已移除"), kept: { dir: "/data/wallpapers", bytes: 2048 } },
  ])("refreshStorageInfo: $name", async ({ reply, kept }) => {
    installHost(startupReplies());
    const store = createAppStore(createHostApi());
    await store.loadHostFacts();
    installHost({ get_wallpaper_storage_info: reply });
    await store.refreshStorageInfo();
    expect(store.getState().storageInfo).toEqual(kept);
  });

  it.each([
    {
      name: "a signed-out account has no unread count",
      replies: { get_oxta_account: { loggedIn: false } },
      account: { loggedIn: false },
      unread: 0,
    },
    {
      name: "a signed-in account counts the unread replies",
      replies: {
        get_oxta_account: { loggedIn: true, name: "林" },
        list_my_feedbacks: { items: [], unread_count: "3" },
      },
      account: { loggedIn: true, name: "林" },
      unread: 3,
    },
    {
      name: "a refused account query keeps the signed-out state",
      replies: { get_oxta_account: refused("网络不可用") },
      account: { loggedIn: false },
      unread: 0,
    },
  ])("loadAccount: $name", async ({ replies, account, unread }) => {
    const invoke = installHost(replies);
    const store = createAppStore(createHostApi());
    await store.loadAccount();
    expect(store.getState().account).toEqual(account);
    expect(store.getState().unreadCount).toBe(unread);
    expect(invoke.mock.calls.map(([command]) => command)).toEqual(Object.keys(replies));
  });

  it("asks the engine status only when visible or forced", async () => {
    const running = { version: "1.1.13", paused: false, monitors: [] };
    const invoke = installHost({ engine_status: running });
    const store = createAppStore(createHostApi());
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    await store.refreshStatus(false);
    expect(invoke).not.toHaveBeenCalled();
    await store.refreshStatus(true);
    expect(invoke).toHaveBeenCalledWith("engine_status", {});
    expect(store.getState().status).toEqual(running);
  });
});
