const DEFAULT_HEX = "38bdf8";
const FALLBACK_RGB = Object.freeze([0.22, 0.74, 0.97]);
const HEX_PAIR = /^[0-9a-fA-F]{2}$/;

// "#rrggbb" as three floats 0..1 for a shader uniform.
export function hexToRgb01(text) {
  let hex = String(text ?? "")
    .replace("#", "")
    .trim();
  if (!hex) hex = DEFAULT_HEX;
  if (hex.length !== 6) return [...FALLBACK_RGB];
  const pairs = [hex.slice(0, 2), hex.slice(2, 4), hex.slice(4, 6)];
  if (!pairs.every((pair) => HEX_PAIR.test(pair))) return [...FALLBACK_RGB];
  return pairs.map((pair) => parseInt(pair, 16) / 255);
}
