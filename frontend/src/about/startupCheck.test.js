import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openLinkExternally } from "./externalLink.js";
import { FIRST_DELAY_MS, isWallpaperPage, RETRY_DELAY_MS, scheduleStartupCheck } from "./startupCheck.js";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("scheduleStartupCheck", () => {
  it("asks once after 1.5 s and hands on the result", async () => {
    const check = vi.fn(async () => ({ hasUpdate: true }));
    const onResult = vi.fn();
    scheduleStartupCheck({ check, onResult });
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS - 1);
    expect(check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(check).toHaveBeenCalledTimes(1);
    expect(onResult).toHaveBeenCalledWith({ hasUpdate: true });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(check).toHaveBeenCalledTimes(1);
  });

  it("retries once 12 s after a failure; a second failure is silent", async () => {
    const check = vi.fn(async () => {
      throw new Error("offline");
    });
    const onResult = vi.fn();
    scheduleStartupCheck({ check, onResult });
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS);
    await vi.advanceTimersByTimeAsync(RETRY_DELAY_MS - 1);
    expect(check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(check).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(check).toHaveBeenCalledTimes(2);
    expect(onResult).not.toHaveBeenCalled();
  });

  it("hands on the result of a successful retry", async () => {
    const check = vi.fn().mockRejectedValueOnce(new Error("offline")).mockResolvedValueOnce({ hasUpdate: false });
    const onResult = vi.fn();
    scheduleStartupCheck({ check, onResult });
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS + RETRY_DELAY_MS);
    expect(onResult).toHaveBeenCalledWith({ hasUpdate: false });
  });

  it("a check that throws at once counts as a failure", async () => {
    const check = vi.fn(() => {
      throw new TypeError("no such command");
    });
    scheduleStartupCheck({ check, onResult: vi.fn() });
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS + RETRY_DELAY_MS);
    expect(check).toHaveBeenCalledTimes(2);
  });

  it("cancelling stops pending timers and drops a late reply", async () => {
    const early = vi.fn();
    const cancelEarly = scheduleStartupCheck({ check: early, onResult: vi.fn() });
    cancelEarly();
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS + RETRY_DELAY_MS);
    expect(early).not.toHaveBeenCalled();

    let answer;
    const onResult = vi.fn();
    const cancel = scheduleStartupCheck({ check: () => new Promise((resolve) => (answer = resolve)), onResult });
    await vi.advanceTimersByTimeAsync(FIRST_DELAY_MS);
    cancel();
    answer({ hasUpdate: true });
    await vi.advanceTimersByTimeAsync(0);
    expect(onResult).not.toHaveBeenCalled();
  });
});

describe("isWallpaperPage", () => {
  it.each([
    ["?mode=wallpaper&monitor=DISPLAY-2", true],
    ["?mode=screensaver", false],
    ["", false],
    [undefined, false],
  ])("%j → %s", (search, wallpaper) => {
    expect(isWallpaperPage(search)).toBe(wallpaper);
  });
});

describe("openLinkExternally", () => {
  it("opens through the host, and in a new tab without opener when the host fails", async () => {
    const openWindow = vi.fn();
    await openLinkExternally({ openExternalUrl: vi.fn(async () => null) }, "https://oxta.cn/r", openWindow);
    expect(openWindow).not.toHaveBeenCalled();
    await openLinkExternally(
      { openExternalUrl: vi.fn().mockRejectedValue("no handler") },
      "https://oxta.cn/r",
      openWindow,
    );
    expect(openWindow).toHaveBeenCalledWith("https://oxta.cn/r", "_blank", "noopener,noreferrer");
  });
});
