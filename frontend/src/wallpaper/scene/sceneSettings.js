// What a scene item's settings mean to the painters.

export const FALLBACK_SCENE_CONFIG = Object.freeze({
  backgroundColorA: "#081226",
  backgroundColorB: "#172d4f",
  parallaxStrength: 0.04,
  layers: Object.freeze([]),
  particles: Object.freeze({
    kind: "fireflies",
    count: 90,
    speed: 1,
    size: 1,
    color: "#fde68a",
    wind: 0.12,
    audioPulse: true,
  }),
  widgets: Object.freeze({
    showClock: true,
    clock24h: true,
    showDate: true,
    showSpectrum: true,
    greeting: "",
    position: "center",
    opacity: 0.92,
  }),
});

export const DEFAULT_COLOR_A = "#081226";
export const DEFAULT_COLOR_B = "#172d4f";
export const DEFAULT_PARTICLE_COLOR = "#fde68a";

export function sceneConfigOf(item) {
  return item && item.scene ? item.scene : FALLBACK_SCENE_CONFIG;
}

export function isNumber(value) {
  return typeof value === "number" && Number.isFinite(value);
}

// A factor that reads 1 when it is 0 or absent.
export function factorOrOne(value) {
  return isNumber(value) && value !== 0 ? value : 1;
}

export function particleKindOf(scene) {
  const kind = scene?.particles?.kind;
  return typeof kind === "string" && kind ? kind : "fireflies";
}

export function particleColourOf(scene) {
  const colour = scene?.particles?.color;
  return typeof colour === "string" && colour ? colour : DEFAULT_PARTICLE_COLOR;
}

// The backdrop's mood: 1 sakura, 2 stars, 0 every other kind.
export function sceneModeOf(scene) {
  const kind = particleKindOf(scene);
  if (kind === "sakura") return 1;
  if (kind === "stars") return 2;
  return 0;
}
