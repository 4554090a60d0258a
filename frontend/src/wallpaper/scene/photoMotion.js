// The background photograph and its photo-motion regions.

import { factorOrOne, isNumber } from "./sceneSettings.js";

const TAU = Math.PI * 2;
export const MAX_MOTION_REGIONS = 16;
const RIPPLE_BANDS = 10;

// The 108 % box of the image over the canvas, widened or heightened to the image's aspect.
export function photoBox(image, W, H, px, py) {
  const aspect = image.naturalWidth / Math.max(1, image.naturalHeight);
  let width = 1.08 * W;
  let height = 1.08 * H;
  if (aspect > W / H) width = height * aspect;
  else height = width / aspect;
  return { x: (W - width) / 2 - 0.8 * px, y: (H - height) / 2 - 0.8 * py, width, height };
}

export function paintPhoto(ctx, image, box) {
  ctx.drawImage(image, box.x, box.y, box.width, box.height);
}

// The regions that are drawn: at most 16, the weak ones skipped. { cx, cy, R, k, region }.
export function motionRegions(photoMotion, W, H) {
  const regions = Array.isArray(photoMotion?.regions) ? photoMotion.regions.slice(0, MAX_MOTION_REGIONS) : [];
  const S = Math.max(0, isNumber(photoMotion?.strength) ? photoMotion.strength : 1);
  return regions
    .map((region) => ({
      region,
      cx: (region?.x ?? 0) * W,
      cy: (region?.y ?? 0) * H,
      R: Math.max(12, (region?.radius ?? 0) * Math.min(W, H)),
      k: (isNumber(region?.strength) ? region.strength : 1) * S,
    }))
    .filter((entry) => entry.k > 0.01);
}

function shifted(box, dx, dy) {
  return { ...box, x: box.x + dx, y: box.y + dy };
}

function radialGlow(ctx, cx, cy, inner, R, rgb, alpha) {
  const glow = ctx.createRadialGradient(cx, cy, inner, cx, cy, R);
  glow.addColorStop(0, `rgba(${rgb}, ${alpha})`);
  glow.addColorStop(1, `rgba(${rgb}, 0)`);
  ctx.fillStyle = glow;
  ctx.fillRect(cx - R, cy - R, 2 * R, 2 * R);
}

function paintRipple(ctx, image, box, { cx, cy, R, k, region }, Tm, d) {
  const bandHeight = (2 * R) / RIPPLE_BANDS;
  for (let band = 0; band < RIPPLE_BANDS; band += 1) {
    const phi = 3.8 * Tm + 0.85 * band + 9 * (region.x ?? 0);
    const top = cy - R + band * bandHeight;
    ctx.save();
    ctx.beginPath();
    ctx.rect(cx - R, top, 2 * R, bandHeight + 1);
    ctx.clip();
    paintPhoto(ctx, image, shifted(box, 5.5 * k * d * Math.sin(phi), 2.2 * k * d * Math.cos(0.8 * phi)));
    ctx.restore();
  }
  const alpha = (0.08 + 0.08 * Math.sin(3.2 * Tm + 6 * (region.y ?? 0))) * k;
  radialGlow(ctx, cx, cy, 0, R, "186, 230, 253", alpha);
}

function paintRegion(ctx, image, box, entry, view) {
  const { cx, cy, R, k, region } = entry;
  const { Tm, d, px, py } = view;
  const x = region.x ?? 0;
  const y = region.y ?? 0;
  switch (region.effect) {
    case "waterRipple":
      paintRipple(ctx, image, box, entry, Tm, d);
      break;
    case "windSway":
      paintPhoto(
        ctx,
        image,
        shifted(box, 8 * k * d * Math.sin(2.1 * Tm + 7 * y), 3 * k * d * Math.cos(1.4 * Tm + 5 * x)),
      );
      break;
    case "breathingGlow": {
      ctx.globalCompositeOperation = "screen";
      const alpha = Math.min(0.55, (0.14 + 0.14 * Math.sin(2.4 * Tm + 4 * x)) * Math.min(1.8, k));
      radialGlow(ctx, cx, cy, 0.05 * R, R, "255, 244, 214", alpha);
      break;
    }
    default:
      paintPhoto(
        ctx,
        image,
        shifted(
          box,
          -0.9 * px * k + 4.5 * k * d * Math.sin(1.1 * Tm),
          -0.9 * py * k + 3.5 * k * d * Math.cos(0.9 * Tm),
        ),
      );
  }
}

// view: { W, H, T, d, px, py }. Each region is clipped to its circle; clip and blending end with it.
export function paintPhotoMotion(ctx, image, box, photoMotion, view) {
  const Tm = view.T * Math.max(0.1, factorOrOne(photoMotion?.speed));
  for (const entry of motionRegions(photoMotion, view.W, view.H)) {
    ctx.save();
    ctx.beginPath();
    ctx.arc(entry.cx, entry.cy, entry.R, 0, TAU);
    ctx.clip();
    paintRegion(ctx, image, box, entry, { ...view, Tm });
    ctx.restore();
  }
}
