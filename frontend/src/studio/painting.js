// Painting photo-motion regions onto a scene: where the pointer lands and what a stroke does.

import { defaultPhotoMotion } from "./studioDefaults.js";

export const MAX_REGIONS = 16;
export const ERASER = "eraser";
const EDGE = 0.02;
const ERASE_REACH = 0.85;
const SAME_EFFECT_SPACING = 0.45;

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));
const round3 = (value) => Math.round(value * 1000) / 1000;

export function photoMotionOf(scene) {
  return scene?.photoMotion ?? defaultPhotoMotion;
}

// The pointer as fractions of the box, kept off its edges; null for a box without a size.
export function pointerFraction(rect, clientX, clientY) {
  if (!rect || !(rect.width > 0) || !(rect.height > 0)) return null;
  return {
    x: clamp((clientX - rect.left) / rect.width, EDGE, 1 - EDGE),
    y: clamp((clientY - rect.top) / rect.height, EDGE, 1 - EDGE),
  };
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);

// The photo motion after one brush touch at `point` ({x, y} fractions) with `brush` (an effect
// or ERASER) of `radius`; the same object when the touch changes nothing.
export function paintAt(photoMotion, point, brush, radius) {
  const motion = photoMotion ?? defaultPhotoMotion;
  const regions = motion.regions ?? [];
  if (brush === ERASER) {
    const kept = regions.filter((region) => distance(region, point) > Math.max(radius, region.radius) * ERASE_REACH);
    return kept.length === regions.length ? motion : { ...motion, regions: kept };
  }
  const crowded = regions.some(
    (region) => region.effect === brush && distance(region, point) < radius * SAME_EFFECT_SPACING,
  );
  if (crowded) return motion;
  const region = { x: round3(point.x), y: round3(point.y), radius: round3(radius), effect: brush, strength: 1 };
  return { ...motion, enabled: true, regions: [...regions, region].slice(-MAX_REGIONS) };
}
