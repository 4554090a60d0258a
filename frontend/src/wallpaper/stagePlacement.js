// Where and how the stage's item element sits: fit, span cut and entry transition.

import { clamp } from "./stageAdjustments.js";

export function objectFitFor(fit) {
  switch (fit) {
    case "contain":
      return "contain";
    case "stretch":
      return "fill";
    case "center":
      return "none";
    default:
      return "cover";
  }
}

function isRect(rect) {
  return Array.isArray(rect) && rect.length >= 4 && rect.every((value) => typeof value === "number");
}

// With the span layout every monitor shows its own cut of one picture laid over the union of
// all monitors. Yields the absolute box in percent of this monitor, or null when not spanning.
export function spanPlacement(layout, spanBounds, monitorRect) {
  if (layout !== "span" || !isRect(spanBounds) || !isRect(monitorRect)) return null;
  const [sx, sy, sw, sh] = spanBounds;
  const [mx, my, mw, mh] = monitorRect;
  if (!(mw > 0 && mh > 0 && sw > 0 && sh > 0)) return null;
  return {
    position: "absolute",
    width: `${(sw / mw) * 100}%`,
    height: `${(sh / mh) * 100}%`,
    left: `${((sx - mx) / mw) * 100}%`,
    top: `${((sy - my) / mh) * 100}%`,
  };
}

// The entry transition's class and animation length, or null for none.
export function entryTransition(style, durationMs) {
  if (!style || style === "none" || !(durationMs > 0)) return null;
  return { className: `lf-trans-${style}`, durationMs: clamp(durationMs, 100, 2000) };
}
