// The particle layer of a scene: spawning, motion and the shape of each kind.

import { clamp } from "../stageAdjustments.js";
import { isNumber } from "./sceneSettings.js";
import { addStop } from "./sceneColor.js";

const TAU = Math.PI * 2;
export const MAX_PARTICLES = 400;

// `random` gives uniform numbers 0..1; every draw takes a fresh one.
export function spawnParticles(config, width, height, random = Math.random) {
  const count = clamp(isNumber(config?.count) ? Math.floor(config.count) : 0, 0, MAX_PARTICLES);
  const sizeFactor = Math.max(0.3, isNumber(config?.size) && config.size !== 0 ? config.size : 1);
  const particles = [];
  for (let index = 0; index < count; index += 1) {
    const depth = 0.4 + random() ** 1.55 * 1.25;
    particles.push({
      depth,
      x: random() * width,
      y: random() * height,
      vy: (0.4 + 1.1 * random()) * depth,
      size: (0.6 + 1.25 * random()) * depth * sizeFactor,
      alpha: 0.32 + 0.65 * random(),
      phase: TAU * random(),
    });
  }
  return particles;
}

// Changes of x and y over one step for each kind; `view` is { s, T, K, w, d }.
function stepOf(kind, particle, { s, T, K, w, d }) {
  const { depth, phase, vy } = particle;
  switch (kind) {
    case "fireflies":
      return [
        (20 * depth * Math.sin(1.15 * T + phase) + 0.28 * w) * s * K,
        15 * depth * Math.cos(0.92 * T + 1.3 * phase) * s * K,
      ];
    case "embers":
      return [(18 * depth * Math.sin(2 * T + phase) + 0.45 * w) * s * K, -(28 + 42 * vy) * d * s * K];
    case "stars":
      return [0.06 * w * depth * s, 0];
    case "rain":
      return [0.95 * w * depth * s * K, (340 + 260 * vy) * d * s * K];
    default:
      return [(24 * depth * Math.sin(1.1 * T + phase) + w * depth) * s * K, (24 + 44 * vy) * d * s * K];
  }
}

function wrap(particle, W, H, random) {
  if (particle.y > H + 24) {
    particle.y = -18;
    particle.x = random() * W;
  } else if (particle.y < -24) {
    particle.y = H + 18;
    particle.x = random() * W;
  }
  if (particle.x > W + 24) particle.x = -18;
  else if (particle.x < -24) particle.x = W + 18;
}

// Moves the list in place. motion: { kind, s, T, K, w, d, W, H }.
export function moveParticles(particles, motion, random = Math.random) {
  for (const particle of particles) {
    const [dx, dy] = stepOf(motion.kind, particle, motion);
    particle.x += dx;
    particle.y += dy;
    wrap(particle, motion.W, motion.H, random);
  }
}

function fillGlow(ctx, x, y, radius, stops) {
  const glow = ctx.createRadialGradient(x, y, 0, x, y, radius);
  stops.forEach(([offset, colour, fallback]) => addStop(glow, offset, colour, fallback));
  ctx.fillStyle = glow;
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, TAU);
  ctx.fill();
}

function paintRain(ctx, particle, X, Y, look) {
  const { colour, w, d, G, H } = look;
  ctx.globalAlpha = particle.alpha * Math.min(0.72, 0.35 + 0.25 * particle.depth);
  ctx.strokeStyle = colour || "#ffffff";
  ctx.lineWidth = Math.max(0.85, 0.55 * particle.size * d);
  ctx.beginPath();
  ctx.moveTo(X, Y);
  ctx.lineTo(X - 0.045 * w * particle.depth, Y - 18 * particle.size * d);
  ctx.stroke();
  if (Y <= G + 8) return;
  const progress = ((((Y - G) / Math.max(1, H - G) + 0.1 * particle.phase) % 1) + 1) % 1;
  ctx.globalAlpha = (1 - progress) * 0.28;
  ctx.lineWidth = Math.max(0.7, d);
  ctx.beginPath();
  ctx.ellipse(X, Y, (4 + 26 * progress) * d, (1.2 + 6.5 * progress) * d, 0, 0, TAU);
  ctx.stroke();
}

function paintPetal(ctx, particle, X, Y, look) {
  const { colour, d, T } = look;
  const P = 3.8 * particle.size * d;
  ctx.globalAlpha = particle.alpha * (particle.depth > 1.25 ? 0.52 : 0.85);
  ctx.save();
  ctx.translate(X, Y);
  ctx.rotate(T * (0.9 + 0.5 * particle.depth) + particle.phase);
  ctx.scale(1, 0.35 + 0.65 * Math.abs(Math.cos(1.65 * T + 1.9 * particle.phase)));
  const fill = ctx.createLinearGradient(-P, 0, P, 0);
  fill.addColorStop(0, "rgba(255, 241, 246, 0.95)");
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

function paintGlowing(ctx, particle, X, Y, look, opacity) {
  const { kind, colour, d, T, G, H, L } = look;
  const embers = kind === "embers";
  const r = particle.size * (2.6 + 1.9 * L) * d;
  const stops = [
    [0, embers ? "#fff7ed" : "#ffffff"],
    [0.24, colour, "#fde68a"],
    [0.58, embers ? "rgba(234, 88, 12, 0.35)" : "rgba(253, 224, 71, 0.22)"],
    [1, "rgba(253, 224, 71, 0)"],
  ];
  ctx.globalAlpha = opacity;
  fillGlow(ctx, X, Y, 3.1 * r, stops);
  if (!(Y > G - 0.32 * H && Y < G)) return;
  ctx.globalAlpha = opacity * 0.28 * (1 - (G - Y) / (0.32 * H));
  ctx.save();
  ctx.translate(X + 3 * d * Math.sin(2.5 * T + particle.phase), G + 0.58 * (G - Y));
  ctx.scale(1, 0.9 / 2.5);
  fillGlow(ctx, 0, 0, 2.5 * r, stops);
  ctx.restore();
}

function paintStar(ctx, particle, X, Y, look, opacity) {
  if (Y >= 0.94 * look.G) return;
  ctx.globalAlpha = opacity;
  fillGlow(ctx, X, Y, 2.8 * 1.35 * particle.size * look.d, [
    [0, "#ffffff"],
    [0.35, look.colour, "#bae6fd"],
    [1, "rgba(186, 230, 253, 0)"],
  ]);
}

function paintFlake(ctx, particle, X, Y, look) {
  ctx.globalAlpha = particle.alpha * (particle.depth > 1.2 ? 0.45 : 0.82);
  fillGlow(ctx, X, Y, 1.6 * 2.2 * particle.size * look.d, [
    [0, "rgba(255, 255, 255, 0.95)"],
    [0.5, look.colour, "#e0f2fe"],
    [1, "rgba(255, 255, 255, 0)"],
  ]);
}

// look: { kind, colour (the configured text, may be empty), T, L, w, d, G, H, px, py }.
export function paintParticles(ctx, particles, look) {
  const { kind, T, px, py } = look;
  ctx.save();
  for (const particle of particles) {
    const reach = 0.9 + 0.65 * particle.depth;
    const X = particle.x + px * reach;
    const Y = particle.y + py * reach;
    const twinkle = (0.5 + 0.5 * Math.sin(T * (1.8 + 0.8 * particle.depth) + particle.phase)) ** 1.8;
    const opacity =
      kind === "fireflies" || kind === "stars" ? particle.alpha * (0.22 + 0.78 * twinkle) : particle.alpha * 0.85;
    if (kind === "rain") paintRain(ctx, particle, X, Y, look);
    else if (kind === "sakura") paintPetal(ctx, particle, X, Y, look);
    else if (kind === "fireflies" || kind === "embers") paintGlowing(ctx, particle, X, Y, look, opacity);
    else if (kind === "stars") paintStar(ctx, particle, X, Y, look, opacity);
    else paintFlake(ctx, particle, X, Y, look);
  }
  ctx.restore();
}
