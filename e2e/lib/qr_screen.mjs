// Reads QR codes off the screen: decodes a picture from screen.mjs (grabRoot, cropShot) with
// jsQR, which the front end's packages provide.
import { createRequire } from "node:module";
import path from "node:path";
import { repoRoot, waitFor } from "./sandbox.mjs";
import { cropShot, grabRoot } from "./screen.mjs";

let decoder;

function jsQR() {
  if (!decoder) {
    const require = createRequire(path.join(repoRoot, "frontend/package.json"));
    try {
      decoder = require("jsqr");
    } catch (error) {
      throw new Error(`jsqr is missing from frontend/node_modules (cd frontend && npm ci): ${error.message}`);
    }
  }
  return decoder;
}

function rgba(shot) {
  const pixels = new Uint8ClampedArray(shot.width * shot.height * 4);
  for (let from = 0, to = 0; from < shot.rgb.length; from += 3, to += 4) {
    pixels[to] = shot.rgb[from];
    pixels[to + 1] = shot.rgb[from + 1];
    pixels[to + 2] = shot.rgb[from + 2];
    pixels[to + 3] = 255;
  }
  return pixels;
}

// The text of the QR code shown in `rect` ({x, y, width, height}; the whole picture without
// it) of a picture {width, height, rgb}, or null when none can be read there. Light on dark
// codes are read too.
export function decodeQr(shot, rect) {
  const part = rect ? cropShot(shot, rect) : shot;
  if (part.width <= 0 || part.height <= 0) return null;
  const found = jsQR()(rgba(part), part.width, part.height, { inversionAttempts: "attemptBoth" });
  return found ? found.data : null;
}

// Waits until the screen shows a readable QR code in `rect` and gives its text.
export function waitForQr(rect, { display = process.env.DISPLAY, timeoutMs = 10000 } = {}) {
  return waitFor(() => decodeQr(grabRoot(display), rect), { timeoutMs, what: "a readable QR code" });
}
