import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAppStore } from "../store/appStore.js";
import { useEngineStatus } from "./useEngineStatus.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;
let latest;
let renders;

function Probe({ store }) {
  latest = useEngineStatus(store);
  renders += 1;
  return null;
}

function mount(api) {
  container = document.createElement("div");
  root = createRoot(container);
  act(() => root.render(createElement(Probe, { store: createAppStore(api) })));
}

function setHidden(hidden) {
  Object.defineProperty(document, "visibilityState", {
    configurable: true,
    get: () => (hidden ? "hidden" : "visible"),
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  renders = 0;
  setHidden(false);
});

afterEach(() => {
  act(() => root.unmount());
  vi.useRealTimers();
  delete document.visibilityState;
});

const status = (paused) => ({ version: "1.1.13", paused, monitors: [] });

describe("useEngineStatus", () => {
  it("replaces the state only when the reply's text changes", async () => {
    const replies = [status(false), status(false), status(true)];
    const api = { engineStatus: vi.fn(async () => replies.shift()) };
    mount(api);
    await act(() => latest.refresh(true));
    const first = latest.status;
    const rendersAfterFirst = renders;
    await act(() => latest.refresh(true));
    expect(latest.status).toBe(first);
    expect(renders).toBe(rendersAfterFirst);
    await act(() => latest.refresh(true));
    expect(latest.status).toEqual(status(true));
  });

  it("falls back to no status on a rejection, once", async () => {
    const api = { engineStatus: vi.fn(async () => status(false)) };
    mount(api);
    await act(() => latest.refresh(true));
    api.engineStatus.mockRejectedValue("后台状态未初始化");
    await act(() => latest.refresh(true));
    expect(latest.status).toBeNull();
    const rendersAfterFailure = renders;
    await act(() => latest.refresh(true));
    expect(renders).toBe(rendersAfterFailure);
  });

  it("polls every 2.5 s while visible and refreshes when shown again", async () => {
    const api = { engineStatus: vi.fn(async () => status(false)) };
    mount(api);
    await act(() => vi.advanceTimersByTimeAsync(2500));
    expect(api.engineStatus).toHaveBeenCalledTimes(1);
    setHidden(true);
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(api.engineStatus).toHaveBeenCalledTimes(1);
    setHidden(false);
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(api.engineStatus).toHaveBeenCalledTimes(2);
  });

  it("stops polling when unmounted", async () => {
    const api = { engineStatus: vi.fn(async () => status(false)) };
    mount(api);
    act(() => root.unmount());
    await vi.advanceTimersByTimeAsync(10_000);
    expect(api.engineStatus).not.toHaveBeenCalled();
    mount(api);
  });
});
