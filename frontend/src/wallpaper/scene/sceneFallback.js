// The 2-D backdrop for pages without WebGL2: the same night landscape from canvas primitives.

import { mulberry32 } from "./fallbackNoise.js";
import { paintLake, paintMoodGlow, paintMountains, paintTint } from "./fallbackLand.js";
import { paintClouds, paintMeteor, paintMilkyWay, paintMoon, paintSky, paintStars } from "./fallbackSky.js";
import { particleColourOf, particleKindOf } from "./sceneSettings.js";

const STAR_SEED = 20261213;

// px, py are the parallax offsets in pixels; L the pulse level 0..1. Always paints the whole canvas.
export function paintSceneFallback(ctx, W, H, scene, T, px, py, L) {
  const view = { ctx, W, H, m: Math.min(W, H), b: 0.75 * H + 0.35 * py, T, px, py, L, mood: particleKindOf(scene) };
  const random = mulberry32(STAR_SEED);
  paintSky(view, scene?.backgroundColorA, scene?.backgroundColorB);
  if (view.mood === "stars") paintMilkyWay(view);
  paintStars(view, random);
  if (view.mood === "stars") paintMeteor(view);
  paintMoon(view);
  paintClouds(view);
  paintMountains(view);
  paintLake(view);
  paintMoodGlow(view);
  paintTint(view, particleColourOf(scene));
}
