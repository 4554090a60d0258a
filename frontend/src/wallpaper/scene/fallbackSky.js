// The sky of the 2-D backdrop: gradient, horizon glow, Milky Way, stars, meteor, moon, clouds.
// `view` is { ctx, W, H, m, b, T, px, py, L, mood } as sceneFallback.js builds it.

import { clamp } from "../stageAdjustments.js";
import { sinHash1 } from "./fallbackNoise.js";
import { addStop, rgba } from "./sceneColor.js";
import { DEFAULT_COLOR_A, DEFAULT_COLOR_B } from "./sceneSettings.js";

const TAU = Math.PI * 2;

const LOW_SKY = { sakura: "#3b214f", embers: "#3a1b1e", other: "#1c3354" };
const HORIZON_GLOW = {
  sakura: { rgb: [244, 162, 200], base: 0.18, pulse: 0.08 },
  embers: { rgb: [251, 146, 60], base: 0.22, pulse: 0.1 },
  other: { rgb: [96, 165, 250], base: 0.16, pulse: 0.08 },
};

export function positiveModulo(value, modulus) {
  return ((value % modulus) + modulus) % modulus;
}

function moodKey(mood) {
  return mood === "sakura" || mood === "embers" ? mood : "other";
}

export function paintSky(view, colourA, colourB) {
  const { ctx, W, H, b, px, L, mood } = view;
  const sky = ctx.createLinearGradient(0, 0, 0, b);
  addStop(sky, 0, colourA, DEFAULT_COLOR_A);
  addStop(sky, 0.58, colourB, DEFAULT_COLOR_B);
  sky.addColorStop(1, LOW_SKY[moodKey(mood)]);
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, W, H);

  const glow = HORIZON_GLOW[moodKey(mood)];
  const cx = 0.52 * W + 0.4 * px;
  const horizon = ctx.createRadialGradient(cx, b, 0, cx, b, 0.68 * W);
  horizon.addColorStop(0, rgba(...glow.rgb, glow.base + glow.pulse * L));
  horizon.addColorStop(1, rgba(...glow.rgb, 0));
  ctx.fillStyle = horizon;
  ctx.fillRect(0, 0, W, b + 0.1 * H);
}

export function paintMilkyWay(view) {
  const { ctx, W, H, px, py } = view;
  ctx.save();
  ctx.translate(0.42 * W + 0.2 * px, 0.34 * H + 0.15 * py);
  ctx.rotate(-0.46);
  ctx.scale(1.65, 0.32);
  const band = ctx.createRadialGradient(0, 0, 0.02 * W, 0, 0, 0.56 * W);
  band.addColorStop(0, "rgba(186, 224, 255, 0.16)");
  band.addColorStop(0.45, "rgba(125, 168, 240, 0.075)");
  band.addColorStop(1, "rgba(125, 168, 240, 0)");
  ctx.fillStyle = band;
  ctx.beginPath();
  ctx.arc(0, 0, 0.52 * W, 0, TAU);
  ctx.fill();
  ctx.restore();
}

function starColour(index, k) {
  if (k > 0.72) return "#e0f2fe";
  return index % 3 === 0 ? "#fef3c7" : "#f8fafc";
}

export function paintStars(view, random) {
  const { ctx, W, m, b, T, px, mood } = view;
  const count = mood === "stars" ? 135 : 85;
  for (let index = 0; index < count; index += 1) {
    const r1 = random();
    const r2 = random();
    const r3 = random();
    const r4 = random();
    const x = positiveModulo(r1 * 1.15 * W - 0.075 * W + 0.25 * px, W);
    const y = r2 * 0.84 * b;
    const k = r3 ** 2.2;
    const q = TAU * r4;
    const radius = Math.max(0.5, ((0.55 + 1.35 * k) * m) / 900);
    const twinkle = 0.62 + 0.38 * Math.sin(T * (1.4 + 2.5 * k) + q);
    ctx.globalAlpha = (0.25 + 0.72 * k) * twinkle * clamp((b - y) / (0.45 * b), 0, 1);
    ctx.fillStyle = starColour(index, k);
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, TAU);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
}

export function paintMeteor(view) {
  const { ctx, W, H, m, T } = view;
  const cycle = positiveModulo(0.14 * T, 1);
  if (cycle >= 0.22) return;
  const n = Math.floor(0.14 * T);
  const q = cycle / 0.22;
  const headX = W * (0.18 + 0.45 * sinHash1(3.1 * n)) + 0.24 * W * q;
  const headY = H * (0.08 + 0.2 * sinHash1(7.7 * n)) + 0.14 * H * q;
  const tailX = headX - 0.095 * W;
  const tailY = headY - 0.055 * H;
  const trail = ctx.createLinearGradient(tailX, tailY, headX, headY);
  trail.addColorStop(0, "rgba(186, 230, 253, 0)");
  trail.addColorStop(1, rgba(240, 249, 255, 0.88 * Math.sin(Math.PI * q)));
  ctx.strokeStyle = trail;
  ctx.lineWidth = Math.max(1.2, (1.8 * m) / 720);
  ctx.lineCap = "round";
  ctx.beginPath();
  ctx.moveTo(tailX, tailY);
  ctx.lineTo(headX, headY);
  ctx.stroke();
}

const MOON_SPOTS = [
  { dx: 0.24, dy: -0.15, radius: 0.48, alpha: 0.065 },
  { dx: -0.22, dy: 0.18, radius: 0.42, alpha: 0.055 },
  { dx: 0.08, dy: 0.28, radius: 0.36, alpha: 0.045 },
  { dx: -0.3, dy: -0.22, radius: 0.34, alpha: 0.05 },
];

function fillDisc(ctx, x, y, radius, style) {
  ctx.fillStyle = style;
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, TAU);
  ctx.fill();
}

// Where the moon stands; the lake mirrors it.
export function moonOf(view) {
  const { W, H, m, px, py } = view;
  return { x: 0.74 * W - 0.35 * px, y: 0.23 * H - 0.25 * py, R: 0.044 * m };
}

export function paintMoon(view) {
  const { ctx, mood } = view;
  const { x, y, R } = moonOf(view);
  const sakura = mood === "sakura";
  const halo = ctx.createRadialGradient(x, y, 0, x, y, 6.8 * R);
  halo.addColorStop(0, sakura ? "rgba(255, 228, 240, 0.36)" : "rgba(224, 242, 254, 0.34)");
  halo.addColorStop(0.28, sakura ? "rgba(216, 180, 254, 0.14)" : "rgba(125, 211, 252, 0.12)");
  halo.addColorStop(1, "rgba(125, 211, 252, 0)");
  fillDisc(ctx, x, y, 6.8 * R, halo);

  const disc = ctx.createRadialGradient(x - 0.35 * R, y - 0.35 * R, 0.1 * R, x, y, R);
  disc.addColorStop(0, "#ffffff");
  disc.addColorStop(0.68, sakura ? "#fdf2f8" : "#eff6ff");
  disc.addColorStop(0.92, sakura ? "#e9d5ff" : "#cbd5e1");
  disc.addColorStop(1, "rgba(180, 204, 232, 0.65)");
  fillDisc(ctx, x, y, R, disc);

  for (const spot of MOON_SPOTS) {
    const sx = x + spot.dx * R;
    const sy = y + spot.dy * R;
    const shade = ctx.createRadialGradient(sx, sy, 0, sx, sy, spot.radius * R);
    shade.addColorStop(0, rgba(71, 85, 105, spot.alpha));
    shade.addColorStop(1, rgba(71, 85, 105, 0));
    fillDisc(ctx, sx, sy, spot.radius * R, shade);
  }
}

const CLOUD_BANKS = [
  { x0: 0.22, y0: 0.22, scale: 1.05, speed: 0.004, alpha: 0.075 },
  { x0: 0.66, y0: 0.31, scale: 0.92, speed: 0.006, alpha: 0.065 },
  { x0: 0.45, y0: 0.14, scale: 0.78, speed: 0.003, alpha: 0.055 },
];

function paintPuff(ctx, x, y, rx, ry, coreAlpha, bankAlpha) {
  ctx.save();
  ctx.translate(x, y);
  ctx.scale(1, ry / rx);
  const puff = ctx.createRadialGradient(0, 0, 0, 0, 0, rx);
  puff.addColorStop(0, rgba(195, 218, 248, coreAlpha));
  puff.addColorStop(0.55, rgba(148, 178, 220, 0.38 * bankAlpha));
  puff.addColorStop(1, rgba(148, 178, 220, 0));
  fillDisc(ctx, 0, 0, rx, puff);
  ctx.restore();
}

export function paintClouds(view) {
  const { ctx, W, H, T, px, py } = view;
  CLOUD_BANKS.forEach((bank, j) => {
    const bankX = (positiveModulo(bank.x0 + T * bank.speed, 1.35) - 0.18) * W + px * (0.28 + 0.14 * j);
    const bankY = bank.y0 * H + 0.2 * py;
    for (let q = 0; q < 5; q += 1) {
      const middle = q === 2;
      const x = bankX + (q - 2) * 0.055 * W * bank.scale;
      const y = bankY + Math.sin(1.7 * q + j) * 0.016 * H;
      const rx = (0.095 + (q % 2 === 1 ? 0.045 : 0)) * W * bank.scale;
      const ry = (0.026 + (middle ? 0.018 : 0.008)) * H * bank.scale;
      paintPuff(ctx, x, y, rx, ry, bank.alpha * (middle ? 1.15 : 0.78), bank.alpha);
    }
  });
}
