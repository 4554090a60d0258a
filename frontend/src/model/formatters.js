// Small display helpers shared by the views.

export function resolutionLabel(width, height) {
  const w = Number(width) || 0;
  const h = Number(height) || 0;
  const large = Math.max(w, h);
  const small = Math.min(w, h);
  if (large >= 7680 || small >= 4320) return "8K";
  if (large > 3840 || small > 2160) return "5K+";
  if (large >= 3840 || small >= 2160) return "4K";
  if (large >= 2560 || small >= 1440) return "2K";
  if (large >= 1920 || small >= 1080) return "1080P";
  if (large > 0) return `${w}×${h}`;
  return "HD";
}

export function isAbove2K(width, height) {
  const w = Number(width) || 0;
  const h = Number(height) || 0;
  return !(Math.max(w, h) <= 2560 && Math.min(w, h) <= 1440);
}

export function formatDuration(ms) {
  if (!(ms > 0)) return "";
  const seconds = Math.round(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

const MINUTES_PER_DAY = 1440;

export function minutesToClock(minutes) {
  const rounded = Math.round(Number(minutes) || 0);
  const wrapped = ((rounded % MINUTES_PER_DAY) + MINUTES_PER_DAY) % MINUTES_PER_DAY;
  const hh = String(Math.floor(wrapped / 60)).padStart(2, "0");
  const mm = String(wrapped % 60).padStart(2, "0");
  return `${hh}:${mm}`;
}

const KIB = 1024;
const MIB = KIB * 1024;
const GIB = MIB * 1024;

export function formatBytes(n) {
  const bytes = Number(n) || 0;
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(1)} KB`;
  if (bytes < GIB) return `${(bytes / MIB).toFixed(1)} MB`;
  return `${(bytes / GIB).toFixed(2)} GB`;
}

export function joinPath(dir, name) {
  if (!dir) return name;
  const separator = dir.includes("\\") ? "\\" : "/";
  return `${dir.replace(/[\\/]+$/, "")}${separator}${name}`;
}

const farFrom = (value, target, tolerance) => Math.abs(Number(value) - target) > tolerance;

export function adjustmentsChanged(adjustments) {
  if (!adjustments) return false;
  const a = adjustments;
  const differs = (key, target, tolerance) => a[key] !== undefined && farFrom(a[key], target, tolerance);
  return (
    ["playbackRate", "brightness", "contrast", "saturation"].some((key) => differs(key, 1, 0.01)) ||
    differs("hueShift", 0, 0.5) ||
    (a.vignette ?? 0) > 0.01 ||
    differs("zoom", 1, 0.01) ||
    differs("offsetX", 0, 0.01) ||
    differs("offsetY", 0, 0.01) ||
    Boolean(a.flipH) ||
    Boolean(a.flipV) ||
    (a.muteOverride !== undefined && a.muteOverride !== null) ||
    (a.volumeOverride !== undefined && a.volumeOverride !== null)
  );
}

const FALLBACK_RGB = [30, 41, 59];

function parseHex(hex) {
  const digits = String(hex ?? "")
    .trim()
    .replace(/^#/, "");
  const full = digits.length === 3 ? [...digits].map((d) => d + d).join("") : digits;
  if (full.length !== 6) return FALLBACK_RGB;
  return [0, 2, 4].map((i, channel) => {
    const text = full.slice(i, i + 2);
    return /^[0-9a-fA-F]{2}$/.test(text) ? Number.parseInt(text, 16) : FALLBACK_RGB[channel];
  });
}

export function rgbaFromHex(hex, alpha) {
  const [r, g, b] = parseHex(hex);
  const a = Math.min(1, Math.max(0, Number(alpha) || 0));
  return `rgba(${r}, ${g}, ${b}, ${a.toFixed(3)})`;
}

export function isLightColour(hex) {
  const [r, g, b] = parseHex(hex);
  return (299 * r + 587 * g + 114 * b) / 1000 > 155;
}

export function itemGradient(item) {
  const shader = item?.shader;
  if (shader) return `linear-gradient(135deg, ${shader.colorC} 0%, ${shader.colorA} 55%, ${shader.colorB} 100%)`;
  const scene = item?.scene;
  if (scene) return `linear-gradient(135deg, ${scene.backgroundColorA}, ${scene.backgroundColorB})`;
  return "linear-gradient(135deg, #0d131f, #172235)";
}
