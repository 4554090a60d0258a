// Colour texts of the 2-D painters.

import { hexToRgb01 } from "../shaderColor.js";

export function rgba(red, green, blue, alpha) {
  return `rgba(${red}, ${green}, ${blue}, ${alpha})`;
}

// A "#rrggbb" text at the given opacity; text that is no colour reads as the shaders read it.
export function hexWithAlpha(text, alpha) {
  const [red, green, blue] = hexToRgb01(text).map((channel) => Math.round(channel * 255));
  return rgba(red, green, blue, alpha);
}

// hexToRgb01 results by colour text; emptied when it holds more than `limit` entries.
export function createColourMemo(limit = 128) {
  const entries = new Map();
  return {
    rgb01(text) {
      const key = String(text ?? "");
      const known = entries.get(key);
      if (known) return known;
      if (entries.size > limit) entries.clear();
      const parsed = hexToRgb01(key);
      entries.set(key, parsed);
      return parsed;
    },
    size: () => entries.size,
  };
}

// A gradient stop of a user's colour text; text the canvas refuses takes `fallback`.
export function addStop(gradient, offset, colour, fallback) {
  if (!colour) {
    gradient.addColorStop(offset, fallback);
    return;
  }
  try {
    gradient.addColorStop(offset, colour);
  } catch {
    gradient.addColorStop(offset, fallback);
  }
}
