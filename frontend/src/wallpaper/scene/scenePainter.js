// Draws one scene item on a 2-D canvas every frame: the photograph with its photo-motion regions
// or the procedural backdrop, then the particles, then the widget overlay.

import { mediaUrl } from "../../host/hostApi.js";
import { countdownText as scheduleCountdown } from "../../schedule/countdown.js";
import { paintParticles, moveParticles, spawnParticles } from "./particles.js";
import { paintPhoto, paintPhotoMotion, photoBox } from "./photoMotion.js";
import { drawSceneBackdrop } from "./sceneBackdrop.js";
import { paintSceneFallback } from "./sceneFallback.js";
import { paintWidgets } from "./sceneWidgets.js";
import { factorOrOne, isNumber, particleKindOf } from "./sceneSettings.js";

const MIN_SPAWN_SIZE = { width: 640, height: 360 };
const NOTHING_DRAWN = Object.freeze({ draw() {}, dispose() {} });

function loadPhoto(url) {
  const image = new Image();
  image.crossOrigin = "anonymous";
  image.src = url;
  return image;
}

function isLoaded(image) {
  return Boolean(image && image.complete && image.naturalWidth > 0);
}

// Parallax offsets in pixels; none without the stage's parallax (`pointer` null).
function parallaxOf(scene, pointer, W, H) {
  if (!pointer) return { px: 0, py: 0 };
  const strength = isNumber(scene.parallaxStrength) ? scene.parallaxStrength : 0;
  return { px: (pointer.x - 0.5) * strength * W, py: (0.5 - pointer.y) * strength * H };
}

// The bass when both the stage's audio (`levels` not null) and the particles' pulse are on.
function pulseOf(scene, levels) {
  if (!levels || scene.particles?.audioPulse !== true) return 0;
  const bass = Number(levels.bass);
  return Number.isFinite(bass) ? bass : 0;
}

// deps (all optional): countdownText(title, date, now), random, now, drawBackdrop,
// paintFallback, loadImage(url). The painter's draw(frame) takes { width, height, time, step,
// pixelRatio, paused, pointer (null without parallax), levels (null without audio), stats, playing }.
export function createScenePainter(canvas, scene, deps = {}) {
  const {
    countdownText = scheduleCountdown,
    random = Math.random,
    now = () => new Date(),
    drawBackdrop = drawSceneBackdrop,
    paintFallback = paintSceneFallback,
    loadImage = loadPhoto,
  } = deps;
  const ctx = canvas.getContext("2d");
  if (!ctx) return NOTHING_DRAWN;
  const url = mediaUrl(scene.backgroundImage);
  let image = url ? loadImage(url) : null;
  const kind = particleKindOf(scene);
  let particles = spawnParticles(
    scene.particles,
    Math.max(MIN_SPAWN_SIZE.width, canvas.clientWidth || 0),
    Math.max(MIN_SPAWN_SIZE.height, canvas.clientHeight || 0),
    random,
  );
  let spawnedFor = null;

  function paintBackground(W, H, T, pointer, offsets, L, d) {
    if (isLoaded(image)) {
      const box = photoBox(image, W, H, offsets.px, offsets.py);
      paintPhoto(ctx, image, box);
      const motion = scene.photoMotion;
      if (motion?.enabled === true && Array.isArray(motion.regions) && motion.regions.length > 0) {
        paintPhotoMotion(ctx, image, box, motion, { W, H, T, d, ...offsets });
      }
      return;
    }
    const mx = pointer ? pointer.x : 0.5;
    const my = pointer ? pointer.y : 0.5;
    if (!drawBackdrop(ctx, W, H, scene, T, mx, my, L)) paintFallback(ctx, W, H, scene, T, offsets.px, offsets.py, L);
  }

  function paintParticleLayer(frame, W, H, offsets, L, d) {
    if (kind === "none" || particles.length === 0) return;
    const T = frame.time;
    const config = scene.particles ?? {};
    const K = Math.max(0.1, factorOrOne(config.speed)) * (1 + 0.75 * L);
    const w = (isNumber(config.wind) ? config.wind : 0) * 45 * d;
    const G = 0.75 * H + 0.35 * offsets.py;
    if (!frame.paused) moveParticles(particles, { kind, s: frame.step, T, K, w, d, W, H }, random);
    const colour = typeof config.color === "string" ? config.color : "";
    paintParticles(ctx, particles, { kind, colour, T, L, w, d, G, H, ...offsets });
  }

  return {
    draw(frame) {
      const { width: W, height: H, time: T } = frame;
      const d = frame.pixelRatio ?? 1;
      if (!spawnedFor || spawnedFor.width !== W || spawnedFor.height !== H) {
        particles = spawnParticles(scene.particles, W, H, random);
        spawnedFor = { width: W, height: H };
      }
      const offsets = parallaxOf(scene, frame.pointer, W, H);
      const L = pulseOf(scene, frame.levels);
      paintBackground(W, H, T, frame.pointer, offsets, L, d);
      paintParticleLayer(frame, W, H, offsets, L, d);
      if (scene.widgets) {
        const texts = { W, H, T, now: now(), levels: frame.levels, stats: frame.stats, playing: frame.playing };
        paintWidgets(ctx, scene.widgets, texts, countdownText);
      }
    },
    dispose() {
      image = null;
    },
  };
}
