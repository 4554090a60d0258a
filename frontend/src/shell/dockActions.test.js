import { describe, expect, it, vi } from "vitest";
import { nextWallpaper, pauseFor, randomWallpaper, startOrTogglePause, toggleDesktopIcons } from "./dockActions.js";

const running = { version: "1.1.13", paused: false, iconsHidden: false, monitors: [] };

// A shell whose api records the order of calls; `failing` names a method that rejects.
function fakeShell({ status = running, english = false, failing, replies = {} } = {}) {
  const calls = [];
  const state = { status, config: { settings: { hideDesktopIcons: false, fpsLimit: 60 } }, toasts: [] };
  const api = new Proxy(
    {},
    {
      get:
        (_target, name) =>
        (...args) => {
          calls.push([name, ...args]);
          if (name === failing) return Promise.reject(new Error(`${name} 失败: 超时`));
          return Promise.resolve(name in replies ? replies[name] : undefined);
        },
    },
  );
  const shell = {
    api,
    status,
    english,
    texts: {
      status: { pauseForToast: english ? "Paused for {n}; resumes automatically" : "已暂停 {n}，到时自动恢复" },
    },
    setStatus: (update) => (state.status = update(state.status)),
    setConfig: (update) => (state.config = update(state.config)),
    refreshStatus: vi.fn(async (force) => calls.push(["refresh", force])),
    showToast: (message, isError = false) => state.toasts.push({ message, isError }),
  };
  return { shell, calls, state };
}

describe("main dock button", () => {
  it("starts the engine when no status is known", async () => {
    const { shell, calls, state } = fakeShell({ status: null });
    await startOrTogglePause(shell);
    expect(calls).toEqual([["ensureEngine"], ["refresh", true]]);
    expect(state.toasts).toEqual([{ message: "动态壁纸已启动", isError: false }]);
  });

  it.each([
    { paused: false, reply: true, toast: "已暂停动态壁纸" },
    { paused: true, reply: false, toast: "已恢复播放" },
  ])("paused $paused asks for the opposite and keeps the returned flag", async ({ paused, reply, toast }) => {
    const { shell, calls, state } = fakeShell({ status: { ...running, paused }, replies: { enginePause: reply } });
    await startOrTogglePause(shell);
    expect(calls).toEqual([["enginePause", !paused]]);
    expect(state.status.paused).toBe(reply);
    expect(state.toasts).toEqual([{ message: toast, isError: false }]);
  });

  it("shows a rejection unchanged as an error toast", async () => {
    const { shell, state } = fakeShell({ failing: "enginePause" });
    await startOrTogglePause(shell);
    expect(state.status).toBe(running);
    expect(state.toasts).toEqual([{ message: "Error: enginePause 失败: 超时", isError: true }]);
  });
});

describe("pause for a while", () => {
  it.each([
    { english: false, minutes: 120, toast: "已暂停 2 小时，到时自动恢复" },
    { english: true, minutes: 15, toast: "Paused for 15 min; resumes automatically" },
  ])("pauses $minutes minutes with a forced refresh", async ({ english, minutes, toast }) => {
    const { shell, calls, state } = fakeShell({ english });
    await pauseFor(shell, minutes);
    expect(calls).toEqual([
      ["enginePause", true, minutes],
      ["refresh", true],
    ]);
    expect(state.toasts).toEqual([{ message: toast, isError: false }]);
  });

  it("starts the engine first when no status is known", async () => {
    const { shell, calls } = fakeShell({ status: null });
    await pauseFor(shell, 30);
    expect(calls.map(([name]) => name)).toEqual(["ensureEngine", "enginePause", "refresh"]);
  });

  it("stops at a failed start", async () => {
    const { shell, calls, state } = fakeShell({ status: null, failing: "ensureEngine" });
    await pauseFor(shell, 30);
    expect(calls.map(([name]) => name)).toEqual(["ensureEngine"]);
    expect(state.toasts).toEqual([{ message: "Error: ensureEngine 失败: 超时", isError: true }]);
  });
});

describe("next and random", () => {
  it.each([
    { action: nextWallpaper, command: "nextWallpaper", toast: "已切换到下一张壁纸" },
    { action: randomWallpaper, command: "randomWallpaper", toast: "已随机切换壁纸" },
  ])("$command refreshes the status and reloads the config", async ({ action, command, toast }) => {
    const stored = { settings: { fpsLimit: 30 } };
    const { shell, calls, state } = fakeShell({ replies: { getConfig: stored } });
    await action(shell);
    expect(calls).toEqual([[command], ["refresh", true], ["getConfig"]]);
    expect(state.config).toBe(stored);
    expect(state.toasts).toEqual([{ message: toast, isError: false }]);
  });

  it("keeps the config when the switch is refused", async () => {
    const { shell, calls, state } = fakeShell({ failing: "randomWallpaper" });
    const before = state.config;
    await randomWallpaper(shell);
    expect(calls).toEqual([["randomWallpaper"]]);
    expect(state.config).toBe(before);
    expect(state.toasts[0].isError).toBe(true);
  });
});

describe("desktop icons", () => {
  it.each([
    { hidden: true, toast: "已隐藏桌面图标" },
    { hidden: false, toast: "已显示桌面图标" },
  ])("stores hidden $hidden in the status copy and the settings", async ({ hidden, toast }) => {
    const { shell, state } = fakeShell({ replies: { toggleDesktopIcons: hidden } });
    await toggleDesktopIcons(shell);
    expect(state.status.iconsHidden).toBe(hidden);
    expect(state.config.settings).toEqual({ hideDesktopIcons: hidden, fpsLimit: 60 });
    expect(state.toasts).toEqual([{ message: toast, isError: false }]);
  });
});
