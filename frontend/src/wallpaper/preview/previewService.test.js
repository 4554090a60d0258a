import { afterEach, describe, expect, it, vi } from "vitest";
import { createPreviewService, IDLE_TIMEOUT_MS, MAX_CACHED_PREVIEWS, TIMER_DELAY_MS } from "./previewService.js";

const shaderItem = (preset, extra = {}) => ({ id: preset, kind: "shader", shader: { preset, ...extra } });
const sceneItem = (colour) => ({ id: colour, kind: "scene", scene: { backgroundColorA: colour } });

// A host whose idle callbacks run when the test says so; `clock` is the time now() reads.
function manualHost({ idle = true } = {}) {
  const host = {
    clock: 0,
    runs: [],
    now: () => host.clock,
    setTimeout: vi.fn((run) => host.runs.push(run)),
    runNext() {
      host.runs.shift()();
    },
  };
  if (idle) host.requestIdleCallback = vi.fn((run) => host.runs.push(run));
  return host;
}

function serviceWith(render = {}, host = manualHost()) {
  const shader = vi.fn(render.shader ?? ((config) => `data:image/jpeg;${config.preset}`));
  const scene = vi.fn(render.scene ?? ((config) => `data:image/jpeg;${config.backgroundColorA}`));
  return { service: createPreviewService({ shader, scene }, host), shader, scene, host };
}

afterEach(() => {
  vi.useRealTimers();
});

describe("preview service", () => {
  it("renders a request once for every listener and tells each of them", () => {
    const { service, shader, host } = serviceWith();
    const listeners = Array.from({ length: 20 }, () => vi.fn());
    listeners.forEach((listener) => service.requestPreview(shaderItem("ocean", { speed: 2 }), listener));
    expect(host.runs).toHaveLength(1);
    host.runNext();
    expect(shader).toHaveBeenCalledTimes(1);
    listeners.forEach((listener) => expect(listener).toHaveBeenCalledWith("data:image/jpeg;ocean"));
    expect(service.cachedPreview(shaderItem("ocean", { speed: 0.5 }))).toBe("data:image/jpeg;ocean");
  });

  it("answers a cached preview at once, without rendering or scheduling", () => {
    const { service, shader, host } = serviceWith();
    expect(service.buildPreview(shaderItem("nebula"))).toBe("data:image/jpeg;nebula");
    const listener = vi.fn();
    const stop = service.requestPreview(shaderItem("nebula"), listener);
    expect(listener).toHaveBeenCalledWith("data:image/jpeg;nebula");
    expect(host.runs).toHaveLength(0);
    expect(shader).toHaveBeenCalledTimes(1);
    expect(() => stop()).not.toThrow();
  });

  it("still renders and caches after a listener stops listening", () => {
    const { service, host } = serviceWith();
    const gone = vi.fn();
    const staying = vi.fn();
    const stop = service.requestPreview(sceneItem("#112233"), gone);
    service.requestPreview(sceneItem("#112233"), staying);
    stop();
    host.runNext();
    expect(gone).not.toHaveBeenCalled();
    expect(staying).toHaveBeenCalledWith("data:image/jpeg;#112233");
    expect(service.cachedPreview(sceneItem("#112233"))).toBe("data:image/jpeg;#112233");
  });

  it("ignores items without a preview kind and records that are missing", () => {
    const { service, shader, host } = serviceWith();
    const listener = vi.fn();
    service.requestPreview({ kind: "video", path: "/a.mp4" }, listener)();
    expect(host.runs).toHaveLength(0);
    expect(service.buildPreview({ kind: "shader" })).toBeNull();
    expect(service.cachedPreview({ kind: "image" })).toBeNull();
    expect(shader).not.toHaveBeenCalled();
    expect(listener).not.toHaveBeenCalled();
  });

  it("keeps 65 previews and drops the oldest for the 66th", () => {
    const { service, shader } = serviceWith();
    const items = Array.from({ length: MAX_CACHED_PREVIEWS + 1 }, (_, index) => shaderItem(`p${index}`));
    items.slice(0, MAX_CACHED_PREVIEWS).forEach((item) => service.buildPreview(item));
    expect(items.slice(0, MAX_CACHED_PREVIEWS).every((item) => service.cachedPreview(item))).toBe(true);
    service.buildPreview(items[MAX_CACHED_PREVIEWS]);
    expect(service.cachedPreview(items[0])).toBeNull();
    expect(items.slice(1).every((item) => service.cachedPreview(item))).toBe(true);
    service.buildPreview(items[0]);
    expect(shader).toHaveBeenCalledTimes(MAX_CACHED_PREVIEWS + 2);
    expect(service.cachedPreview(items[1])).toBeNull();
  });

  it.each([
    ["gives nothing", () => null],
    [
      "throws",
      () => {
        throw new Error("no WebGL2");
      },
    ],
    ["gives an empty text", () => ""],
  ])("notifies nobody when rendering %s and tries again on the next request", (_name, failing) => {
    let fail = true;
    const { service, shader, host } = serviceWith({
      shader: (config) => (fail ? failing() : `data:image/jpeg;${config.preset}`),
    });
    const first = vi.fn();
    service.requestPreview(shaderItem("broken"), first);
    host.runNext();
    expect(first).not.toHaveBeenCalled();
    expect(service.cachedPreview(shaderItem("broken"))).toBeNull();
    fail = false;
    const second = vi.fn();
    service.requestPreview(shaderItem("broken"), second);
    expect(host.runs).toHaveLength(1);
    host.runNext();
    expect(shader).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenCalledWith("data:image/jpeg;broken");
    expect(first).not.toHaveBeenCalled();
  });

  it("schedules one idle run with a 120 ms time-out and renders about 10 ms a run", () => {
    const host = manualHost();
    const { service, shader } = serviceWith(
      {
        shader: (config) => {
          host.clock += 4;
          return `data:image/jpeg;${config.preset}`;
        },
      },
      host,
    );
    ["a", "b", "c", "d", "e"].forEach((preset) => service.requestPreview(shaderItem(preset), () => {}));
    expect(host.requestIdleCallback).toHaveBeenCalledTimes(1);
    expect(host.requestIdleCallback).toHaveBeenCalledWith(expect.any(Function), { timeout: IDLE_TIMEOUT_MS });
    host.runNext();
    // 4, 8, then 12 ms: more than 10 ms have passed after the third.
    expect(shader).toHaveBeenCalledTimes(3);
    expect(host.requestIdleCallback).toHaveBeenCalledTimes(2);
    host.runNext();
    expect(shader).toHaveBeenCalledTimes(5);
    expect(host.runs).toHaveLength(0);
    expect(host.setTimeout).not.toHaveBeenCalled();
  });

  it("waits 16 ms on a timer where the page has no idle callbacks", () => {
    vi.useFakeTimers();
    const listener = vi.fn();
    const service = createPreviewService(
      { shader: (config) => `data:image/jpeg;${config.preset}`, scene: () => null },
      { setTimeout: (run, ms) => setTimeout(run, ms), now: () => Date.now() },
    );
    service.requestPreview(shaderItem("silk"), listener);
    service.requestPreview(shaderItem("silk"), listener);
    vi.advanceTimersByTime(TIMER_DELAY_MS - 1);
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("uses the page's idle callbacks and timers by default", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "requestIdleCallback", "performance"] });
    const idle = vi.fn((run) => setTimeout(run, 50));
    vi.stubGlobal("requestIdleCallback", idle);
    try {
      const service = createPreviewService({ shader: () => "data:image/jpeg;x", scene: () => null });
      const listener = vi.fn();
      service.requestPreview(shaderItem("x"), listener);
      expect(idle).toHaveBeenCalledWith(expect.any(Function), { timeout: IDLE_TIMEOUT_MS });
      await vi.advanceTimersByTimeAsync(50);
      expect(listener).toHaveBeenCalledWith("data:image/jpeg;x");
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
