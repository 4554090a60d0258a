// The widget overlay of a scene: clock, date, greeting, info line and spectrum bars.

import { clamp } from "../stageAdjustments.js";
import { anyWidgetOn, clockText, dateText, greetingOf, infoLine } from "./widgetTexts.js";

const CLOCK_FONTS = '"Segoe UI Variable", "PingFang SC", sans-serif';
const TEXT_FONTS = '"Microsoft YaHei UI", "PingFang SC", sans-serif';
const SPECTRUM_BARS = 16;

const ANCHORS = {
  center: { x: 0.5, y: 0.42, align: "center" },
  topLeft: { x: 0.08, y: 0.16, align: "left" },
  topRight: { x: 0.92, y: 0.16, align: "right" },
  bottomLeft: { x: 0.08, y: 0.68, align: "left" },
  bottomRight: { x: 0.92, y: 0.68, align: "right" },
};

export function anchorOf(position, W, H) {
  const anchor = Object.hasOwn(ANCHORS, position) ? ANCHORS[position] : ANCHORS.center;
  return { x: anchor.x * W, y: anchor.y * H, align: anchor.align };
}

export function overlayOpacity(opacity) {
  const value = typeof opacity === "number" && opacity !== 0 && Number.isFinite(opacity) ? opacity : 0.92;
  return clamp(value, 0.1, 1);
}

// The lines above the spectrum, top to bottom: { text, size, font, colour, advance }.
export function widgetLines(widgets, u, texts) {
  const lines = [];
  const sized = (base, minimum) => Math.max(minimum, Math.round(base * u));
  if (widgets.showClock === true) {
    const size = sized(96, 26);
    const text = clockText(texts.now, widgets.clock24h === true);
    lines.push({ text, size, font: `600 ${size}px ${CLOCK_FONTS}`, colour: "#f4f8ff", advance: 0.48 * size });
  }
  if (widgets.showDate === true) {
    const size = sized(28, 13);
    lines.push({
      text: dateText(texts.now),
      size,
      font: `500 ${size}px ${TEXT_FONTS}`,
      colour: "rgba(226, 238, 255, 0.88)",
      advance: 1.45 * size,
    });
  }
  const greeting = greetingOf(widgets);
  if (greeting) {
    const size = sized(24, 12);
    lines.push({
      text: greeting,
      size,
      font: `400 ${size}px ${TEXT_FONTS}`,
      colour: "rgba(186, 230, 253, 0.88)",
      advance: 1.45 * size,
    });
  }
  const info = infoLine(widgets, texts);
  if (info) {
    const size = sized(23, 12);
    lines.push({
      text: info,
      size,
      font: `500 ${size}px ${TEXT_FONTS}`,
      colour: "rgba(253, 230, 138, 0.94)",
      advance: 1.5 * size,
    });
  }
  return lines;
}

function barLevel(levels, index, T) {
  if (levels && levels.active) {
    const band = Number(levels.bands?.[index]);
    return Number.isFinite(band) ? band : 0;
  }
  return 0.18 + 0.14 * Math.sin(3.1 * T + 0.55 * index);
}

function barPath(ctx, x, y, width, height, radius) {
  ctx.beginPath();
  if (typeof ctx.roundRect === "function") ctx.roundRect(x, y, width, height, radius);
  else ctx.rect(x, y, width, height);
}

// `levels` is null when the stage's audio is off.
function paintSpectrum(ctx, anchor, top, u, levels, T) {
  const barWidth = Math.max(4, Math.round(9 * u));
  const gap = Math.max(3, Math.round(7 * u));
  const total = SPECTRUM_BARS * barWidth + (SPECTRUM_BARS - 1) * gap;
  const M = Math.max(20, Math.round(58 * u));
  const floor = top + M;
  let left = anchor.x - total / 2;
  if (anchor.align === "left") left = anchor.x;
  else if (anchor.align === "right") left = anchor.x - total;
  for (let index = 0; index < SPECTRUM_BARS; index += 1) {
    const h = Math.max(6 * u, Math.min(1, barLevel(levels, index, T)) * M);
    const x = left + index * (barWidth + gap);
    const fill = ctx.createLinearGradient(0, floor - h, 0, floor);
    const even = index % 2 === 0;
    fill.addColorStop(0, even ? "rgba(125, 211, 252, 0.95)" : "rgba(216, 180, 254, 0.95)");
    fill.addColorStop(1, even ? "rgba(56, 189, 248, 0.45)" : "rgba(168, 85, 247, 0.45)");
    ctx.fillStyle = fill;
    barPath(ctx, x, floor - h, barWidth, h, Math.min(barWidth / 2, h / 2));
    ctx.fill();
  }
}

// frame: { W, H, T, now, levels, stats, playing }; `countdownText` gives the countdown piece.
export function paintWidgets(ctx, widgets, frame, countdownText) {
  if (!anyWidgetOn(widgets)) return;
  const { W, H, T } = frame;
  const u = Math.min(W, H) / 1080;
  const anchor = anchorOf(widgets.position, W, H);
  ctx.save();
  ctx.globalAlpha = overlayOpacity(widgets.opacity);
  ctx.shadowColor = "rgba(0, 0, 0, 0.45)";
  ctx.shadowBlur = 18 * u;
  ctx.textAlign = anchor.align;
  ctx.textBaseline = "alphabetic";
  let line = anchor.y;
  for (const entry of widgetLines(widgets, u, { ...frame, countdownText })) {
    ctx.font = entry.font;
    ctx.fillStyle = entry.colour;
    ctx.fillText(entry.text, anchor.x, line);
    line += entry.advance;
  }
  if (widgets.showSpectrum === true) paintSpectrum(ctx, anchor, line, u, frame.levels, T);
  ctx.restore();
}
