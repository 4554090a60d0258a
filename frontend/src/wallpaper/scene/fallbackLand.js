// The land of the 2-D backdrop: mountain layers, the lake, the mood's glow and the tint.
// `view` is { ctx, W, H, m, b, T, px, py, L, mood } as sceneFallback.js builds it.

import { clamp } from "../stageAdjustments.js";
import { ridgedNoise1, valueNoise1 } from "./fallbackNoise.js";
import { hexWithAlpha, rgba } from "./sceneColor.js";
import { moonOf } from "./fallbackSky.js";

const MOUNTAIN_LAYERS = [
  { scale: 2.3, base: 0.12, amplitude: 0.22, seed: 3.1, parallax: 0.45, colour: "rgba(24, 39, 68, 0.76)", mist: 0.28 },
  { scale: 3.3, base: 0.07, amplitude: 0.15, seed: 8.7, parallax: 0.75, colour: "rgba(13, 24, 44, 0.90)", mist: 0.19 },
  {
    scale: 4.6,
    base: 0.025,
    amplitude: 0.085,
    seed: 15.2,
    parallax: 1.15,
    colour: "rgba(5, 10, 20, 0.98)",
    mist: 0.09,
    treeTops: true,
  },
];

export function ridgeSegments(W) {
  return clamp(Math.floor(W / 6), 84, 200);
}

function ridgeHeight(layer, f, g) {
  const bay = 0.62 + 0.55 * (Math.abs(f - 0.48) * 1.75) ** 1.25;
  let h = Math.max(0, ridgedNoise1(g) - 0.18) * layer.amplitude * bay;
  if (layer.treeTops) h += Math.abs(Math.sin(26 * g)) * valueNoise1(14 * g) * 0.018;
  return h;
}

function paintMountainLayer(view, layer) {
  const { ctx, W, H, b, px, mood } = view;
  const segments = ridgeSegments(W);
  ctx.beginPath();
  ctx.moveTo(0, b + 2);
  for (let k = 0; k <= segments; k += 1) {
    const f = k / segments;
    const g = (f + (px / Math.max(W, 1)) * layer.parallax) * layer.scale + layer.seed;
    const h = ridgeHeight(layer, f, g);
    ctx.lineTo(f * W, b - Math.max(0, 0.6 * layer.base + h) * H);
  }
  ctx.lineTo(W, b + 2);
  ctx.closePath();
  const body = ctx.createLinearGradient(0, b - (layer.base + layer.amplitude) * H, 0, b);
  body.addColorStop(0, layer.colour);
  body.addColorStop(1, mood === "sakura" ? "rgba(44, 22, 62, 0.88)" : "rgba(16, 32, 58, 0.88)");
  ctx.fillStyle = body;
  ctx.fill();

  const mistRgb = mood === "sakura" ? [216, 180, 254] : [148, 197, 245];
  const top = b - 0.095 * H;
  const mist = ctx.createLinearGradient(0, top, 0, top + 0.1 * H);
  mist.addColorStop(0, rgba(...mistRgb, 0));
  mist.addColorStop(1, rgba(...mistRgb, layer.mist));
  ctx.fillStyle = mist;
  ctx.fillRect(0, top, W, 0.1 * H);
}

export function paintMountains(view) {
  MOUNTAIN_LAYERS.forEach((layer) => paintMountainLayer(view, layer));
}

const LAKE_STRIPS = 34;

function paintLakeStrips(view, moon, D) {
  const { ctx, b, T, mood } = view;
  const rgb = mood === "sakura" ? [249, 212, 232] : [212, 238, 255];
  for (let i = 0; i < LAKE_STRIPS; i += 1) {
    const f = i / LAKE_STRIPS;
    const y = b + f ** 1.45 * D;
    const width = moon.R * (0.55 + 3.2 * f) * (0.68 + 0.32 * Math.sin(2.1 * T + 1.7 * i));
    const centre = moon.x + Math.sin(1.5 * T + 0.85 * i) * moon.R * (0.18 + 0.55 * f);
    const alpha = (1 - f) * 0.2 * (0.6 + 0.4 * Math.cos(2.6 * T - 1.2 * i));
    const left = centre - width / 2;
    const strip = ctx.createLinearGradient(left, 0, left + width, 0);
    strip.addColorStop(0, rgba(...rgb, 0));
    strip.addColorStop(0.5, rgba(...rgb, alpha));
    strip.addColorStop(1, rgba(...rgb, 0));
    ctx.fillStyle = strip;
    ctx.fillRect(left, y, width, Math.max(1.2, (0.48 * D) / LAKE_STRIPS));
  }
}

export function paintLake(view) {
  const { ctx, W, H, b, mood } = view;
  const sakura = mood === "sakura";
  const water = ctx.createLinearGradient(0, b, 0, H);
  water.addColorStop(0, sakura ? "#1e132d" : "#0e1d36");
  water.addColorStop(0.45, "#081121");
  water.addColorStop(1, "#040812");
  ctx.fillStyle = water;
  ctx.fillRect(0, b, W, H - b);

  const D = Math.max(1, H - b);
  const moon = moonOf(view);
  const glow = ctx.createRadialGradient(moon.x, b + 0.15 * D, 0, moon.x, b + 0.45 * D, 4.5 * moon.R);
  glow.addColorStop(0, sakura ? "rgba(249, 212, 232, 0.24)" : "rgba(206, 235, 255, 0.24)");
  glow.addColorStop(0.55, sakura ? "rgba(216, 180, 254, 0.08)" : "rgba(125, 211, 252, 0.08)");
  glow.addColorStop(1, "rgba(125, 211, 252, 0)");
  ctx.fillStyle = glow;
  ctx.fillRect(moon.x - 5 * moon.R, b, 10 * moon.R, D);

  paintLakeStrips(view, moon, D);

  const shore = ctx.createLinearGradient(0, b - 3, 0, b + 14);
  shore.addColorStop(0, "rgba(186, 224, 255, 0.20)");
  shore.addColorStop(1, "rgba(186, 224, 255, 0)");
  ctx.fillStyle = shore;
  ctx.fillRect(0, b - 3, W, 17);
}

const TREE_SEGMENTS = 96;

function paintFireflyValley(view) {
  const { ctx, W, H, b, L } = view;
  const band = ctx.createLinearGradient(0, b - 0.19 * H, 0, b + 0.04 * H);
  band.addColorStop(0, "rgba(16, 185, 129, 0)");
  band.addColorStop(0.72, rgba(52, 211, 153, 0.14 + 0.06 * L));
  band.addColorStop(1, "rgba(6, 78, 59, 0)");
  ctx.fillStyle = band;
  ctx.fillRect(0, b - 0.19 * H, W, 0.23 * H);

  ctx.fillStyle = "rgba(4, 11, 19, 0.94)";
  ctx.beginPath();
  ctx.moveTo(0, b);
  for (let k = 0; k <= TREE_SEGMENTS; k += 1) {
    const f = k / TREE_SEGMENTS;
    const noise = ridgedNoise1(18 * f + 4.2) * 0.55 + valueNoise1(54 * f) * 0.45;
    const h = noise * 0.075 * Math.min(1.4, (Math.abs(f - 0.52) * 1.9) ** 2.6) * H;
    ctx.lineTo(f * W, b - h);
  }
  ctx.lineTo(W, b);
  ctx.closePath();
  ctx.fill();
}

function paintSakuraGlow(view) {
  const { ctx, W, H, b, L } = view;
  const cx = 0.34 * W;
  const cy = b - 0.06 * H;
  const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, 0.48 * W);
  glow.addColorStop(0, rgba(249, 168, 212, 0.18 + 0.06 * L));
  glow.addColorStop(0.55, "rgba(192, 132, 252, 0.07)");
  glow.addColorStop(1, "rgba(192, 132, 252, 0)");
  ctx.fillStyle = glow;
  ctx.fillRect(0, 0, W, H);
}

export function paintMoodGlow(view) {
  if (view.mood === "fireflies") paintFireflyValley(view);
  else if (view.mood === "sakura") paintSakuraGlow(view);
}

export function paintTint(view, particleColour) {
  const { ctx, W, H, px, py, L } = view;
  const tint = ctx.createRadialGradient(0.5 * W + px, 0.45 * H + py, 0, 0.5 * W, 0.45 * H, 0.52 * Math.max(W, H));
  tint.addColorStop(0, hexWithAlpha(particleColour, 0.055 + 0.09 * L));
  tint.addColorStop(1, hexWithAlpha(particleColour, 0));
  ctx.fillStyle = tint;
  ctx.fillRect(0, 0, W, H);
}
