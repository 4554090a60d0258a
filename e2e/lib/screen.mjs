// Pictures of the X screen taken with ffmpeg's x11grab, read as RGB bytes in the test.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

function rootSize(display) {
  const text = execFileSync("xwininfo", ["-root"], {
    encoding: "utf8",
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "ignore"],
  });
  const read = (label) => Number(text.match(new RegExp(`${label}:\\s+(\\d+)`))[1]);
  return { width: read("Width"), height: read("Height") };
}

// The whole root window as it is shown now: { width, height, rgb } with 3 bytes a pixel, rows
// top to bottom.
export function grabRoot(display = process.env.DISPLAY) {
  const { width, height } = rootSize(display);
  const rgb = execFileSync(
    "ffmpeg",
    [
      "-v",
      "error",
      "-f",
      "x11grab",
      "-draw_mouse",
      "0",
      "-video_size",
      `${width}x${height}`,
      "-i",
      display,
      "-frames:v",
      "1",
      "-f",
      "rawvideo",
      "-pix_fmt",
      "rgb24",
      "pipe:1",
    ],
    { maxBuffer: width * height * 3 + 1024, stdio: ["ignore", "pipe", "pipe"] },
  );
  if (rgb.length !== width * height * 3) {
    throw new Error(`x11grab gave ${rgb.length} bytes for ${width}x${height}`);
  }
  return { width, height, rgb };
}

// Writes a picture as a PNG file (for the test artefacts).
export function savePng(shot, file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  execFileSync(
    "ffmpeg",
    [
      "-v",
      "error",
      "-y",
      "-f",
      "rawvideo",
      "-pix_fmt",
      "rgb24",
      "-video_size",
      `${shot.width}x${shot.height}`,
      "-i",
      "pipe:0",
      "-frames:v",
      "1",
      `file:${file}`,
    ],
    { input: shot.rgb, stdio: ["pipe", "ignore", "pipe"] },
  );
}

// The part of a picture inside `rect` ({x, y, width, height}), clipped to the picture.
export function cropShot(shot, rect) {
  const x = Math.max(0, rect.x);
  const y = Math.max(0, rect.y);
  const width = Math.min(shot.width, rect.x + rect.width) - x;
  const height = Math.min(shot.height, rect.y + rect.height) - y;
  const rgb = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; row++) {
    const from = ((y + row) * shot.width + x) * 3;
    shot.rgb.copy(rgb, row * width * 3, from, from + width * 3);
  }
  return { width, height, rgb };
}

// Every pixel of `rect` ({x, y, width, height}) that lies outside each of the `holes`
// rectangles; calls visit(offset) with the byte offset of the pixel.
function eachPixel(shot, rect, holes, visit) {
  const inHole = (x, y) => holes.some((h) => x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height);
  const right = Math.min(shot.width, rect.x + rect.width);
  const bottom = Math.min(shot.height, rect.y + rect.height);
  // Every second pixel both ways is plenty for what the tests ask and four times quicker.
  for (let y = Math.max(0, rect.y); y < bottom; y += 2) {
    for (let x = Math.max(0, rect.x); x < right; x += 2) {
      if (!inHole(x, y)) visit((y * shot.width + x) * 3);
    }
  }
}

// How many different colours the rectangle shows (a uniform area shows 1).
export function colourCount(shot, rect, holes = []) {
  const seen = new Set();
  eachPixel(shot, rect, holes, (at) => {
    seen.add((shot.rgb[at] << 16) | (shot.rgb[at + 1] << 8) | shot.rgb[at + 2]);
  });
  return seen.size;
}

// The share (0..1) of the rectangle's pixels that differ between two pictures by more than
// `tolerance` in some channel.
export function changedShare(a, b, rect, holes = [], tolerance = 2) {
  let total = 0;
  let changed = 0;
  eachPixel(a, rect, holes, (at) => {
    total++;
    for (let c = 0; c < 3; c++) {
      if (Math.abs(a.rgb[at + c] - b.rgb[at + c]) > tolerance) {
        changed++;
        break;
      }
    }
  });
  return total ? changed / total : 0;
}

// The share (0..1) of the rectangle's pixels within `tolerance` of the colour [r, g, b].
export function colourShare(shot, rect, colour, holes = [], tolerance = 8) {
  let total = 0;
  let near = 0;
  eachPixel(shot, rect, holes, (at) => {
    total++;
    if (colour.every((v, c) => Math.abs(shot.rgb[at + c] - v) <= tolerance)) near++;
  });
  return total ? near / total : 0;
}
