// Still pictures of scene items: the night backdrop, a seeded sprinkle of particles and a
// sample of the clock widget on a 480 × 270 canvas, read as JPEG.

import { drawSceneBackdrop } from "../scene/sceneBackdrop.js";
import { paintSceneFallback } from "../scene/sceneFallback.js";
import { mulberry32 } from "../scene/fallbackNoise.js";
import { addStop } from "../scene/sceneColor.js";
import { DEFAULT_PARTICLE_COLOR, factorOrOne, particleColourOf, particleKindOf } from "../scene/sceneSettings.js";
import { clamp } from "../stageAdjustments.js";
import { PREVIEW_HEIGHT as H, PREVIEW_WIDTH as W, readPicture } from "./shaderPreview.js";

const JPEG_QUALITY = 0.88;
const TAU = Math.PI * 2;
const SPRINKLE_SEED = 99173;
const STILL = Object.freeze({ T: 14.2, pointer: 0.52, L: 0.18 });
const GROUND = 0.745 * H;

const CLOCK_FONTS = '"Segoe UI Variable", "PingFang SC", sans-serif';
const TEXT_FONTS = '"Microsoft YaHei UI", "PingFang SC", sans-serif';
const SAMPLE_CLOCK = "20:48";
const SAMPLE_STATS = "CPU 12% · 内存 42%";
const GREETING_LIMIT = 18;

function documentCanvas() {
  return globalThis.document.createElement("canvas");
}

// count: 0.58 × the configured count (90 when 0 or absent), rounded, kept within 18..72.
export function sprinkleCount(particles) {
  const configured = typeof particles?.count === "number" && particles.count ? particles.count : 90;
  return clamp(Math.round(0.58 * configured), 18, 72);
}

function fillGlow(ctx, x, y, radius, colour) {
  const glow = ctx.createRadialGradient(x, y, 0, x, y, radius);
  glow.addColorStop(0, "#ffffff");
  addStop(glow, 0.28, colour, DEFAULT_PARTICLE_COLOR);
  glow.addColorStop(0.62, "rgba(253, 224, 71, 0.22)");
  glow.addColorStop(1, "rgba(0,0,0,0)");
  ctx.fillStyle = glow;
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, TAU);
  ctx.fill();
}

function paintGlowing(ctx, random, spot, colour) {
  const { x, y, rho } = spot;
  const opacity = 0.45 + 0.52 * random();
  ctx.globalAlpha = opacity;
  fillGlow(ctx, x, y, 3.2 * rho, colour);
  if (!(y > GROUND - 0.34 * H && y < GROUND)) return;
  ctx.globalAlpha = 0.26 * opacity;
  ctx.save();
  ctx.translate(x, GROUND + 0.55 * (GROUND - y));
  ctx.scale(1, 0.9 / 2.2);
  fillGlow(ctx, 0, 0, 2.2 * rho, colour);
  ctx.restore();
}

function paintPetal(ctx, random, spot, colour) {
  const turn = TAU * random();
  const squash = 0.45 + 0.55 * random();
  ctx.globalAlpha = 0.52 + 0.38 * random();
  const P = 1.85 * spot.rho;
  ctx.save();
  ctx.translate(spot.x, spot.y);
  ctx.rotate(turn);
  ctx.scale(1, squash);
  const fill = ctx.createLinearGradient(-P, 0, P, 0);
  fill.addColorStop(0, "#fff1f6");
  addStop(fill, 0.55, colour, "#fbcfe8");
  fill.addColorStop(1, "rgba(244, 114, 182, 0.78)");
  ctx.fillStyle = fill;
  ctx.beginPath();
  ctx.moveTo(-P, 0);
  ctx.bezierCurveTo(-0.5 * P, -0.68 * P, 0.65 * P, -0.62 * P, P, -0.18 * P);
  ctx.lineTo(0.74 * P, 0);
  ctx.lineTo(P, 0.18 * P);
  ctx.bezierCurveTo(0.65 * P, 0.62 * P, -0.5 * P, 0.68 * P, -P, 0);
  ctx.fill();
  ctx.restore();
}

function paintDot(ctx, random, spot, colour) {
  ctx.globalAlpha = 0.38 + 0.52 * random();
  ctx.fillStyle = DEFAULT_PARTICLE_COLOR;
  ctx.fillStyle = colour;
  ctx.beginPath();
  ctx.arc(spot.x, spot.y, 0.7 * spot.rho, 0, TAU);
  ctx.fill();
}

// The same particles for the same settings: the generator is seeded afresh for each preview.
export function paintSprinkle(ctx, scene) {
  const kind = particleKindOf(scene);
  const colour = particleColourOf(scene);
  const size = factorOrOne(scene?.particles?.size);
  const count = sprinkleCount(scene?.particles);
  const random = mulberry32(SPRINKLE_SEED);
  const paint = kind === "fireflies" || kind === "embers" ? paintGlowing : kind === "sakura" ? paintPetal : paintDot;
  ctx.save();
  for (let index = 0; index < count; index += 1) {
    const x = random() * W;
    const y = random() * H * (kind === "stars" ? 0.68 : 0.92);
    const depth = 0.45 + random() ** 1.55 * 1.15;
    const rho = (1.5 + 2.2 * random()) * depth * size;
    paint(ctx, random, { x, y, rho }, colour);
  }
  ctx.restore();
}

function greetingSample(greeting) {
  const text = typeof greeting === "string" ? greeting.trim() : "";
  return Array.from(text).slice(0, GREETING_LIMIT).join("");
}

// Only with the clock on: a sample time and, below it, the greeting or else the system line.
export function paintWidgetSample(ctx, widgets) {
  if (widgets?.showClock !== true) return;
  ctx.save();
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.shadowColor = "rgba(0, 0, 0, 0.55)";
  ctx.shadowBlur = 10;
  ctx.fillStyle = "rgba(248, 250, 255, 0.95)";
  ctx.font = `300 36px ${CLOCK_FONTS}`;
  ctx.fillText(SAMPLE_CLOCK, W / 2, 0.48 * H);
  const greeting = greetingSample(widgets.greeting);
  if (greeting) {
    ctx.font = `400 11px ${TEXT_FONTS}`;
    ctx.fillStyle = "rgba(226, 238, 255, 0.85)";
    ctx.fillText(greeting, W / 2, 0.59 * H);
  } else if (widgets.showSystemStats === true) {
    ctx.font = `500 10px ${TEXT_FONTS}`;
    ctx.fillStyle = "rgba(253, 230, 138, 0.9)";
    ctx.fillText(SAMPLE_STATS, W / 2, 0.59 * H);
  }
  ctx.restore();
}

// deps (optional): createCanvas, drawBackdrop, paintFallback. renderScenePreview(scene) gives
// a JPEG data URL or null.
export function createScenePreview(deps = {}) {
  const { createCanvas = documentCanvas, drawBackdrop = drawSceneBackdrop, paintFallback = paintSceneFallback } = deps;
  return function renderScenePreview(scene) {
    const canvas = createCanvas();
    canvas.width = W;
    canvas.height = H;
    const ctx = canvas.getContext("2d");
    if (!ctx) return null;
    const { T, pointer, L } = STILL;
    if (!drawBackdrop(ctx, W, H, scene, T, pointer, pointer, L)) paintFallback(ctx, W, H, scene, T, 0, 0, L);
    paintSprinkle(ctx, scene);
    paintWidgetSample(ctx, scene.widgets);
    return readPicture(canvas, "image/jpeg", JPEG_QUALITY);
  };
}

export const renderScenePreview = createScenePreview();
