import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import WallpaperPage from "./WallpaperPage.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// A host whose surface reply, events and widget data the test controls.
function fakeHost({ surface = null } = {}) {
  const handlers = [];
  const host = {
    getWallpaperSurface: vi.fn(() => (surface instanceof Error ? Promise.reject(surface) : Promise.resolve(surface))),
    listenEvent: vi.fn((name, handler) => {
      handlers.push({ name, handler });
      return Promise.resolve(host.unlisten);
    }),
    unlisten: vi.fn(),
    systemStats: vi.fn(() => Promise.resolve({ cpuPercent: 12, memPercent: 34 })),
    mediaNowPlaying: vi.fn(() => Promise.resolve({ title: "t", artist: "", album: "", playing: true, sourceApp: "" })),
    async emit(payload) {
      await act(async () => handlers.forEach(({ handler }) => handler({ event: "lf://wallpaper-state", payload })));
    },
    handlers,
  };
  return host;
}

const video = (id, extra = {}) => ({ id, title: id, kind: "video", path: `/media/${id}.mp4`, ...extra });

function stateOf(item, extra = {}) {
  return {
    monitorId: "DISPLAY-1",
    item,
    fit: "cover",
    layout: "clone",
    paused: false,
    fpsCap: 60,
    muted: true,
    volume: 0.5,
    mouseParallax: true,
    audioReactive: true,
    spanBounds: [0, 0, 1920, 1080],
    monitorRect: [0, 0, 1920, 1080],
    ...extra,
  };
}

let root;
let container;

async function showPage(host, monitorId = "DISPLAY-1") {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root.render(createElement(WallpaperPage, { monitorId, host })));
  return container;
}

beforeEach(() => {
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
});

afterEach(() => {
  if (root) act(() => root.unmount());
  root = null;
  container?.remove();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("wallpaper page", () => {
  it("asks for its monitor's state at start and plays it", async () => {
    const host = fakeHost({ surface: stateOf(video("a")) });
    const page = await showPage(host, "DISPLAY-1");
    expect(host.getWallpaperSurface).toHaveBeenCalledWith("DISPLAY-1");
    expect(host.handlers.map((h) => h.name)).toEqual(["lf://wallpaper-state"]);
    expect(page.firstElementChild.className).toBe("lf-wallpaper-fullscreen");
    expect(page.querySelector("video").getAttribute("src")).toBe("/media/a.mp4");
  });

  it.each([
    { name: "no reply", surface: null },
    { name: "a failed call", surface: new Error("获取壁纸状态失败") },
    { name: "a state without an item", surface: stateOf(null) },
  ])("stays blank after $name", async ({ surface }) => {
    const page = await showPage(fakeHost({ surface }));
    expect(page.innerHTML).toBe('<div class="lf-wallpaper-blank"></div>');
  });

  it("takes events meant for its monitor or for every monitor, and drops the others", async () => {
    const host = fakeHost();
    const page = await showPage(host, "DISPLAY-1");
    await host.emit(stateOf(video("second"), { monitorId: "DISPLAY-2" }));
    expect(page.querySelector("video")).toBeNull();
    await host.emit(stateOf(video("every"), { monitorId: "" }));
    expect(page.querySelector("video").getAttribute("src")).toBe("/media/every.mp4");
    await host.emit({ ...stateOf(video("unnamed")), monitorId: undefined });
    expect(page.querySelector("video").getAttribute("src")).toBe("/media/unnamed.mp4");
    await host.emit(stateOf(video("own")));
    expect(page.querySelector("video").getAttribute("src")).toBe("/media/own.mp4");
  });

  it("keeps the element for a repeated state and pauses it in place for a paused one", async () => {
    const state = stateOf(video("a"));
    const host = fakeHost({ surface: state });
    const page = await showPage(host);
    const element = page.querySelector("video");
    HTMLMediaElement.prototype.pause.mockClear();
    await host.emit(JSON.parse(JSON.stringify(state)));
    expect(page.querySelector("video")).toBe(element);
    expect(HTMLMediaElement.prototype.pause).not.toHaveBeenCalled();
    await host.emit({ ...state, paused: true });
    expect(page.querySelector("video")).toBe(element);
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalledTimes(1);
  });

  it("turns blank when a state without an item arrives", async () => {
    const host = fakeHost({ surface: stateOf(video("a")) });
    const page = await showPage(host);
    await host.emit(stateOf(null));
    expect(page.innerHTML).toBe('<div class="lf-wallpaper-blank"></div>');
  });

  it("ends its subscription and takes nothing more when it ends", async () => {
    const host = fakeHost();
    await showPage(host);
    act(() => root.unmount());
    root = null;
    expect(host.unlisten).toHaveBeenCalledTimes(1);
    await host.emit(stateOf(video("late")));
  });

  it("stays with the command's state when the subscription fails", async () => {
    const host = fakeHost({ surface: stateOf(video("a")) });
    host.listenEvent = vi.fn(() => Promise.reject(new Error("no host")));
    const page = await showPage(host);
    expect(page.querySelector("video")).not.toBeNull();
  });

  it("polls only the widgets the scene shows, and stops when another item arrives", async () => {
    vi.useFakeTimers();
    const scene = {
      id: "s",
      title: "s",
      kind: "scene",
      path: "",
      scene: { widgets: { showSystemStats: true, showMediaCard: false } },
    };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => null);
    vi.stubGlobal("requestAnimationFrame", () => 1);
    vi.stubGlobal("cancelAnimationFrame", () => {});
    const host = fakeHost({ surface: stateOf(scene) });
    await showPage(host);
    expect(host.systemStats).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(4000));
    expect(host.systemStats).toHaveBeenCalledTimes(3);
    await host.emit(stateOf(scene, { paused: true }));
    await act(async () => vi.advanceTimersByTime(2000));
    expect(host.systemStats).toHaveBeenCalledTimes(4);
    await host.emit(stateOf(video("v")));
    await act(async () => vi.advanceTimersByTime(6000));
    expect(host.systemStats).toHaveBeenCalledTimes(4);
    expect(host.mediaNowPlaying).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });
});
