import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import ScreensaverPage from "./ScreensaverPage.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const image = (id) => ({ id, title: id, kind: "image", path: `/media/${id}.png` });

function fakeHost(config) {
  return {
    getConfig: vi.fn(() => (config instanceof Error ? Promise.reject(config) : Promise.resolve(config))),
    closeWindow: vi.fn(),
  };
}

let root;
let container;

async function showPage(host) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root.render(createElement(ScreensaverPage, { host })));
  return container;
}

async function after(ms) {
  await act(async () => vi.advanceTimersByTime(ms));
}

function pointerAt(x, y) {
  window.dispatchEvent(new MouseEvent("pointermove", { clientX: x, clientY: y }));
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 7, 21, 4, 30));
});

afterEach(() => {
  if (root) act(() => root.unmount());
  root = null;
  container?.remove();
  vi.useRealTimers();
});

describe("screensaver page", () => {
  it("plays the first assignment's item under the clock", async () => {
    const page = await showPage(
      fakeHost({ wallpapers: [image("a"), image("b")], assignments: [{ wallpaperId: "b" }] }),
    );
    expect(page.querySelector(".lf-wallpaper-fullscreen img").getAttribute("src")).toBe("/media/b.png");
    expect(page.querySelector(".lf-screensaver-clock__time").textContent).toBe("21:04");
    expect(page.querySelector(".lf-screensaver-clock__date").textContent).toBe("2026年3月7日 · Lumiframe 屏保");
    await after(30_000);
    expect(page.querySelector(".lf-screensaver-clock__time").textContent).toBe("21:05");
  });

  it("shows only the clock when the configuration cannot be read", async () => {
    const page = await showPage(fakeHost(new Error("读取配置失败")));
    expect(page.querySelector(".lf-stage")).toBeNull();
    expect(page.querySelector(".lf-screensaver-clock")).not.toBeNull();
  });

  it.each([
    { name: "a key press", input: () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" })) },
    { name: "a mouse-button press", input: () => window.dispatchEvent(new MouseEvent("mousedown")) },
  ])("ignores $name before it is armed and closes on one after", async ({ input }) => {
    const host = fakeHost({ wallpapers: [] });
    await showPage(host);
    await after(500);
    input();
    expect(host.closeWindow).not.toHaveBeenCalled();
    await after(200);
    input();
    await act(async () => {});
    expect(host.closeWindow).toHaveBeenCalledTimes(1);
  });

  it.each([
    { distance: 14, closes: false },
    { distance: 15, closes: true },
  ])("a pointer $distance px from its first position closes: $closes", async ({ distance, closes }) => {
    const host = fakeHost({ wallpapers: [] });
    await showPage(host);
    pointerAt(0, 0);
    await after(700);
    pointerAt(300, 200);
    pointerAt(300 + distance, 200);
    await act(async () => {});
    expect(host.closeWindow).toHaveBeenCalledTimes(closes ? 1 : 0);
  });

  it("stops listening when it ends", async () => {
    const host = fakeHost({ wallpapers: [] });
    await showPage(host);
    await after(700);
    act(() => root.unmount());
    root = null;
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }));
    expect(host.closeWindow).not.toHaveBeenCalled();
  });
});
