// The frame loop of one stage canvas: paced by animation-frame callbacks under the frame-rate
// cap, stopped while paused or hidden, resized with its element. Drawing is `drawFrame`'s.

import { canvasPixelSize, frameIntervalMs, frameStepSeconds, isFrameDue } from "./frameTiming.js";

const FALLBACK_SIZE = { width: 640, height: 360 };

function browserEnvironment() {
  return {
    document: globalThis.document,
    requestFrame: (callback) => globalThis.requestAnimationFrame(callback),
    cancelFrame: (handle) => globalThis.cancelAnimationFrame(handle),
    now: () => globalThis.performance.now(),
    devicePixelRatio: () => globalThis.devicePixelRatio,
    ResizeObserver: globalThis.ResizeObserver,
  };
}

// drawFrame({ width, height, time, step, pixelRatio }) runs for every drawn frame; `time` is the
// animation time in seconds since set-up, `pixelRatio` the device pixel ratio used (at most 2). Everything runs on the page's script thread.
export function createCanvasLoop({ canvas, stepCapS, drawFrame, settings, environment }) {
  const env = environment ?? browserEnvironment();
  let current = { paused: false, fpsCap: 60, rate: 1, ...settings };
  let pending = null;
  let lastFrameAt = 0;
  let time = 0;
  let disposed = false;
  let displayed = {
    width: canvas.clientWidth || FALLBACK_SIZE.width,
    height: canvas.clientHeight || FALLBACK_SIZE.height,
  };

  const mayRun = () => !disposed && !current.paused && env.document?.visibilityState !== "hidden";

  function draw(step) {
    const ratio = env.devicePixelRatio();
    const size = canvasPixelSize(displayed.width, displayed.height, ratio);
    if (canvas.width !== size.width) canvas.width = size.width;
    if (canvas.height !== size.height) canvas.height = size.height;
    time += step;
    drawFrame({ width: size.width, height: size.height, time, step, pixelRatio: Math.min(2, ratio || 1) });
  }

  function onFrame(frameTime) {
    pending = null;
    if (!mayRun()) return;
    pending = env.requestFrame(onFrame);
    const elapsed = frameTime - lastFrameAt;
    if (!isFrameDue(elapsed, frameIntervalMs(current.fpsCap))) return;
    lastFrameAt = frameTime;
    draw(frameStepSeconds(elapsed, stepCapS, current.rate));
  }

  function sync() {
    if (mayRun() && pending === null) {
      lastFrameAt = env.now();
      pending = env.requestFrame(onFrame);
    } else if (!mayRun() && pending !== null) {
      env.cancelFrame(pending);
      pending = null;
    }
  }

  let observer = null;
  if (env.ResizeObserver) {
    observer = new env.ResizeObserver((entries) => {
      for (const entry of entries) {
        const { width, height } = entry.contentRect;
        if (width > 0 && height > 0 && !disposed) {
          displayed = { width, height };
          draw(0);
        }
      }
    });
    observer.observe(canvas);
  }
  env.document?.addEventListener("visibilitychange", sync);
  canvas.__lfRenderNow = () => draw(0);

  draw(0);
  sync();

  return {
    update(next) {
      current = { ...current, ...next };
      sync();
    },
    isRunning: () => pending !== null,
    dispose() {
      disposed = true;
      if (pending !== null) env.cancelFrame(pending);
      pending = null;
      observer?.disconnect();
      env.document?.removeEventListener("visibilitychange", sync);
      delete canvas.__lfRenderNow;
    },
  };
}
