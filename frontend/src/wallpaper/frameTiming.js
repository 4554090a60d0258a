// Frame pacing of the stage's canvas loop.

import { clamp } from "./stageAdjustments.js";

export const SHADER_STEP_CAP_S = 0.1;
export const SCENE_STEP_CAP_S = 0.06;

export function frameIntervalMs(fpsCap) {
  const cap = typeof fpsCap === "number" && fpsCap > 0 ? fpsCap : 60;
  return 1000 / clamp(cap, 10, 120);
}

// A little early is fine: display callbacks jitter around the interval.
export function isFrameDue(elapsedMs, intervalMs) {
  return elapsedMs >= 0.9 * intervalMs;
}

export function frameStepSeconds(elapsedMs, stepCapS, rate) {
  return Math.min(stepCapS, Math.max(0, elapsedMs) / 1000) * rate;
}

export function canvasPixelSize(displayedWidth, displayedHeight, devicePixelRatio) {
  const ratio = Math.min(2, devicePixelRatio || 1);
  return {
    width: Math.max(1, Math.floor(displayedWidth * ratio)),
    height: Math.max(1, Math.floor(displayedHeight * ratio)),
  };
}

// Moves the eased pointer 8 % of the remaining way to its target.
export function easePointer(pointer) {
  pointer.x += (pointer.tx - pointer.x) * 0.08;
  pointer.y += (pointer.ty - pointer.y) * 0.08;
}

export function pointerTarget(clientX, clientY, windowWidth, windowHeight) {
  return {
    tx: clamp(clientX / Math.max(1, windowWidth), 0, 1),
    ty: clamp(1 - clientY / Math.max(1, windowHeight), 0, 1),
  };
}
