import { afterEach, describe, expect, it } from "vitest";
import { createCanvasLoop } from "./canvasLoop.js";

// Animation-frame callbacks, visibility and resizes driven by hand.
function fakeEnvironment() {
  const frames = new Map();
  let nextHandle = 1;
  const listeners = new Set();
  const observers = [];
  const env = {
    clock: 0,
    document: {
      visibilityState: "visible",
      addEventListener: (name, listener) => listeners.add(listener),
      removeEventListener: (name, listener) => listeners.delete(listener),
    },
    requestFrame(callback) {
      const handle = nextHandle++;
      frames.set(handle, callback);
      return handle;
    },
    cancelFrame: (handle) => frames.delete(handle),
    now: () => env.clock,
    devicePixelRatio: () => 1,
    ResizeObserver: class {
      constructor(callback) {
        this.callback = callback;
        this.connected = true;
        observers.push(this);
      }
      observe() {}
      disconnect() {
        this.connected = false;
      }
    },
    pendingFrames: () => frames.size,
    // Runs the pending callbacks at `time` ms.
    refresh(time) {
      env.clock = time;
      const due = [...frames.values()];
      frames.clear();
      due.forEach((callback) => callback(time));
    },
    setVisibility(state) {
      env.document.visibilityState = state;
      listeners.forEach((listener) => listener());
    },
    resize(width, height) {
      observers.filter((o) => o.connected).forEach((o) => o.callback([{ contentRect: { width, height } }]));
    },
    listenerCount: () => listeners.size,
    observers,
  };
  return env;
}

function canvasOf(width, height) {
  return { clientWidth: width, clientHeight: height, width: 300, height: 150 };
}

let loop;
afterEach(() => loop?.dispose());

function startLoop({ settings, canvas = canvasOf(320, 180), stepCapS = 0.1, devicePixelRatio = 1 } = {}) {
  const env = fakeEnvironment();
  env.devicePixelRatio = () => devicePixelRatio;
  const frames = [];
  loop = createCanvasLoop({ canvas, stepCapS, settings, environment: env, drawFrame: (frame) => frames.push(frame) });
  return { env, frames, canvas };
}

describe("canvas frame loop", () => {
  it("draws one still frame at set-up and none more while paused", () => {
    const { env, frames } = startLoop({ settings: { paused: true } });
    expect(frames).toEqual([{ width: 320, height: 180, time: 0, step: 0, pixelRatio: 1 }]);
    expect(env.pendingFrames()).toBe(0);
  });

  it.each([
    { fpsCap: 30, refreshes: 8, drawn: 4 },
    { fpsCap: 60, refreshes: 8, drawn: 8 },
    { fpsCap: 0, refreshes: 8, drawn: 8 },
    { fpsCap: 5, refreshes: 12, drawn: 2 },
  ])("on a 60 Hz display a cap of $fpsCap draws $drawn of $refreshes refreshes", ({ fpsCap, refreshes, drawn }) => {
    const { env, frames } = startLoop({ settings: { fpsCap } });
    for (let n = 1; n <= refreshes; n += 1) env.refresh(n * (1000 / 60));
    expect(frames.length - 1).toBe(drawn);
  });

  it("caps the step after a long gap and scales it by the rate", () => {
    const { env, frames } = startLoop({ settings: { fpsCap: 10, rate: 2 } });
    env.refresh(1000);
    expect(frames.at(-1).step).toBeCloseTo(0.2, 9);
    expect(frames.at(-1).time).toBeCloseTo(0.2, 9);
  });

  it("stops while paused or hidden and resumes without a jump in time", () => {
    const { env, frames } = startLoop();
    env.refresh(16.7);
    loop.update({ paused: true });
    expect(env.pendingFrames()).toBe(0);
    env.clock = 5000;
    loop.update({ paused: false });
    env.refresh(5016.7);
    expect(frames.at(-1).step).toBeCloseTo(0.0167, 4);
    env.setVisibility("hidden");
    expect(env.pendingFrames()).toBe(0);
    const drawn = frames.length;
    env.refresh(6000);
    expect(frames).toHaveLength(drawn);
    env.setVisibility("visible");
    expect(env.pendingFrames()).toBe(1);
  });

  it("sizes the canvas from its element, 640 x 360 when it reports none, and redraws on resize while paused", () => {
    const { env, frames, canvas } = startLoop({ canvas: canvasOf(0, 0), settings: { paused: true } });
    expect([canvas.width, canvas.height]).toEqual([640, 360]);
    env.resize(0, 200);
    expect(frames).toHaveLength(1);
    env.resize(800, 450);
    expect(frames.at(-1)).toEqual({ width: 800, height: 450, time: 0, step: 0, pixelRatio: 1 });
    expect([canvas.width, canvas.height]).toEqual([800, 450]);
  });

  it.each([
    { devicePixelRatio: 1.5, pixelRatio: 1.5, size: [480, 270] },
    { devicePixelRatio: 3, pixelRatio: 2, size: [640, 360] },
    { devicePixelRatio: undefined, pixelRatio: 1, size: [320, 180] },
  ])("a device pixel ratio of $devicePixelRatio draws at $pixelRatio", ({ devicePixelRatio, pixelRatio, size }) => {
    const { frames, canvas } = startLoop({ devicePixelRatio });
    expect(frames[0].pixelRatio).toBe(pixelRatio);
    expect([canvas.width, canvas.height]).toEqual(size);
  });

  it("offers a render-now hook while set up and removes everything on tear-down", () => {
    const { env, frames, canvas } = startLoop();
    canvas.__lfRenderNow();
    expect(frames).toHaveLength(2);
    loop.dispose();
    expect(canvas.__lfRenderNow).toBeUndefined();
    expect(env.pendingFrames()).toBe(0);
    expect(env.listenerCount()).toBe(0);
    expect(env.observers.every((o) => !o.connected)).toBe(true);
    env.resize(100, 100);
    expect(frames).toHaveLength(2);
  });
});
