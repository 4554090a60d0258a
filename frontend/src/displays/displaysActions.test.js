import { describe, expect, it, vi } from "vitest";
import * as displays from "./displaysActions.js";

const items = [
  { id: "sea", title: "海浪", width: 3840, height: 2160 },
  { id: "peak", title: "雪山", width: 1920, height: 1080 },
];

function fakeShell({ layout = "clone", selectedMonitor = "DISPLAY-2", api = {}, english = false } = {}) {
  const state = {
    config: {
      layout,
      assignments: [{ monitorId: "*", wallpaperId: "sea", fit: "cover" }],
      wallpapers: items,
      settings: { audio: false, volume: 0.5, hideDesktopIcons: true },
      schedule: {},
      profiles: [],
    },
    monitors: [{ id: "DISPLAY-1" }, { id: "DISPLAY-2" }],
    selectedMonitor,
  };
  const toasts = [];
  const shell = {
    api: { saveConfig: vi.fn(async (config) => config), ...api },
    getState: () => state,
    setConfig: vi.fn((config) => {
      state.config = config;
    }),
    setSelectedMonitor: vi.fn(),
    refreshStatus: vi.fn(async () => {}),
    showToast: (message, isError = false) => toasts.push({ message, isError }),
    applyToMonitor: vi.fn(async () => {}),
    english,
    now: () => new Date("2026-05-01T10:00:00.000Z"),
    random: () => 0.5,
  };
  return { shell, state, toasts };
}

describe("displays actions", () => {
  it("choosing per monitor saves one assignment per monitor with the toast", async () => {
    const { shell, state, toasts } = fakeShell();
    await displays.chooseLayout(shell, "perMonitor");
    expect(shell.api.saveConfig).toHaveBeenCalledTimes(1);
    expect(state.config.assignments.map((a) => a.monitorId)).toEqual(["DISPLAY-1", "DISPLAY-2"]);
    expect(toasts).toEqual([{ message: "已更新多屏显示模式", isError: false }]);
  });

  const targets = [
    ["perMonitor", "DISPLAY-2", "DISPLAY-2"],
    ["perMonitor", "", "*"],
    ["span", "DISPLAY-2", "*"],
  ];
  for (const [layout, selected, target] of targets) {
    it(`choosing a wallpaper under ${layout} with "${selected}" selected applies it to ${target}`, async () => {
      const { shell } = fakeShell({ layout, selectedMonitor: selected });
      await displays.chooseWallpaper(shell, "peak");
      expect(shell.applyToMonitor).toHaveBeenCalledWith(items[1], target);
    });
  }

  it("the placeholder entry applies nothing", async () => {
    const { shell } = fakeShell();
    await displays.chooseWallpaper(shell, "");
    expect(shell.applyToMonitor).not.toHaveBeenCalled();
  });

  it("a fit change saves without a toast", async () => {
    const { shell, state, toasts } = fakeShell();
    await displays.chooseFit(shell, "contain");
    expect(state.config.assignments[0].fit).toBe("contain");
    expect(toasts).toEqual([]);
  });

  it("saving a profile toasts its name; English quotes it", async () => {
    const zh = fakeShell();
    await displays.saveProfile(zh.shell, " 游戏沉浸 ");
    expect(zh.state.config.activeProfileId).toBe(zh.state.config.profiles[0].id);
    expect(zh.toasts[0].message).toBe("已保存桌面方案「游戏沉浸」（同步至托盘右键快捷切换）");
    const en = fakeShell({ english: true });
    await displays.saveProfile(en.shell, "");
    expect(en.toasts[0].message).toBe('Saved desktop profile "Preset 1"');
  });

  it("applying a profile stores the reply, forces a status refresh and names it from the reply", async () => {
    const stored = { layout: "perMonitor", assignments: [], profiles: [{ id: "p1", name: "投屏纯净" }] };
    const { shell, state, toasts } = fakeShell({ api: { applyWallpaperProfile: vi.fn(async () => stored) } });
    await displays.applyProfile(shell, "p1");
    expect(shell.api.applyWallpaperProfile).toHaveBeenCalledWith("p1");
    expect(state.config).toBe(stored);
    expect(shell.refreshStatus).toHaveBeenCalledWith(true);
    expect(toasts).toEqual([{ message: "已一键切换桌面方案「投屏纯净」", isError: false }]);
  });

  it("a refused profile is an error toast and keeps the config", async () => {
    const { shell, state, toasts } = fakeShell({
      api: { applyWallpaperProfile: vi.fn(async () => Promise.reject(new Error("找不到指定方案预设"))) },
    });
    const before = state.config;
    await displays.applyProfile(shell, "gone");
    expect(state.config).toBe(before);
    expect(toasts).toEqual([{ message: "Error: 找不到指定方案预设", isError: true }]);
  });

  it("deleting a profile saves with its toast", async () => {
    const { shell, state, toasts } = fakeShell({ english: true });
    state.config = { ...state.config, profiles: [{ id: "p1" }], activeProfileId: "p1" };
    await displays.deleteProfile(shell, "p1");
    expect(state.config.profiles).toEqual([]);
    expect(state.config.activeProfileId).toBeNull();
    expect(toasts[0].message).toBe("Profile deleted");
  });
});
