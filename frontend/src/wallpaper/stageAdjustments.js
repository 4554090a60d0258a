// The item's picture and audio adjustments as the stage applies them.

import { defaultAdjustments } from "../model/adjustments.js";

export function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

// Absent keys take the neutral value; keys the item holds win, one by one.
export function effectiveAdjustments(adjustments) {
  const merged = { ...defaultAdjustments };
  if (!adjustments || typeof adjustments !== "object") return merged;
  for (const [key, value] of Object.entries(adjustments)) {
    if (value !== undefined && value !== null) merged[key] = value;
  }
  return merged;
}

function numberOr(value, fallback) {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function playbackRateOf(adjustments) {
  const rate = numberOr(adjustments.playbackRate, 1);
  return clamp(rate === 0 ? 1 : rate, 0.25, 2);
}

export function effectiveMute(adjustments, muted) {
  return typeof adjustments.muteOverride === "boolean" ? adjustments.muteOverride : muted;
}

export function effectiveVolume(adjustments, volume) {
  const chosen = typeof adjustments.volumeOverride === "number" ? adjustments.volumeOverride : volume;
  return clamp(numberOr(chosen, 0.5), 0, 1);
}

const FILTER_PARTS = [
  { key: "brightness", name: "brightness", neutral: 1, threshold: 0.005, digits: 3, unit: "" },
  { key: "contrast", name: "contrast", neutral: 1, threshold: 0.005, digits: 3, unit: "" },
  { key: "saturation", name: "saturate", neutral: 1, threshold: 0.005, digits: 3, unit: "" },
  { key: "hueShift", name: "hue-rotate", neutral: 0, threshold: 0.5, digits: 1, unit: "deg" },
];

// The CSS filter text, or undefined when every part is neutral.
export function colorFilter(adjustments) {
  const parts = [];
  for (const part of FILTER_PARTS) {
    const value = numberOr(adjustments[part.key], part.neutral);
    if (Math.abs(value - part.neutral) > part.threshold) {
      parts.push(`${part.name}(${value.toFixed(part.digits)}${part.unit})`);
    }
  }
  return parts.length ? parts.join(" ") : undefined;
}

// The CSS transform text for zoom, offsets and flips, or undefined when neutral.
export function geometryTransform(adjustments) {
  const zoom = clamp(numberOr(adjustments.zoom, 1), 1, 2.5);
  const offsetX = clamp(numberOr(adjustments.offsetX, 0), -0.5, 0.5);
  const offsetY = clamp(numberOr(adjustments.offsetY, 0), -0.5, 0.5);
  const flipH = adjustments.flipH === true;
  const flipV = adjustments.flipV === true;
  const neutral =
    Math.abs(zoom - 1) < 0.005 && Math.abs(offsetX) < 0.002 && Math.abs(offsetY) < 0.002 && !flipH && !flipV;
  if (neutral) return undefined;
  const scaleX = flipH ? -zoom : zoom;
  const scaleY = flipV ? -zoom : zoom;
  return (
    `translate(${(offsetX * 100).toFixed(2)}%, ${(offsetY * 100).toFixed(2)}%) ` +
    `scale(${scaleX.toFixed(3)}, ${scaleY.toFixed(3)})`
  );
}

// The overlay's background, or undefined when the vignette is off.
export function vignetteBackground(adjustments) {
  const strength = numberOr(adjustments.vignette, 0);
  if (!(strength > 0.005)) return undefined;
  const edge = Math.min(0.92, strength * 1.05).toFixed(3);
  return `radial-gradient(circle, rgba(0, 0, 0, 0) 38%, rgba(0, 0, 0, ${edge}) 100%)`;
}
