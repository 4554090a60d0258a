import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, test } from "node:test";
import { decodeQr, waitForQr } from "./lib/qr_screen.mjs";
import { artifactsDir, makeSandbox, repoRoot, waitFor } from "./lib/sandbox.mjs";
import { cropShot, grabRoot, savePng } from "./lib/screen.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry, isMapped, windowsOf } from "./lib/x11.mjs";

// Only the test draws codes; the encoder comes from the front end's packages like jsQR.
const QRCode = createRequire(path.join(repoRoot, "frontend/package.json"))("qrcode");

let sandbox;
let session;
let mainRect;

before(async () => {
  sandbox = makeSandbox("qr");
  session = await startSession(sandbox);
  const main = await waitFor(() => windowsOf(sandbox.pids()).find((w) => w.title === "Lumiframe" && isMapped(w.id)), {
    what: "a mapped main window",
  });
  mainRect = geometry(main.id);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

// Draws `text` as a QR code of `moduleSize` pixels a module in a canvas over the page, at
// (left, top) of the window; light modules in `light`, dark ones in `dark`.
async function showCode(text, { left, top, moduleSize, dark = "#000", light = "#fff" }) {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: "M" });
  await session.execute(
    `const [size, bits, left, top, moduleSize, dark, light] = arguments;
     document.getElementById("qr-probe")?.remove();
     const quiet = 4;
     const canvas = document.createElement("canvas");
     canvas.id = "qr-probe";
     canvas.width = canvas.height = (size + 2 * quiet) * moduleSize;
     canvas.style.cssText =
       "position:fixed;z-index:2147483647;left:" + left + "px;top:" + top + "px;" +
       "width:" + canvas.width + "px;height:" + canvas.height + "px";
     const g = canvas.getContext("2d");
     g.fillStyle = light;
     g.fillRect(0, 0, canvas.width, canvas.height);
     g.fillStyle = dark;
     for (let row = 0; row < size; row++)
       for (let col = 0; col < size; col++)
         if (bits[row * size + col]) g.fillRect((col + quiet) * moduleSize, (row + quiet) * moduleSize, moduleSize, moduleSize);
     document.body.append(canvas);
     return canvas.width;`,
    modules.size,
    Array.from(modules.data),
    left,
    top,
    moduleSize,
    dark,
    light,
  );
}

test("a QR code drawn in the main window is read back from the screen", async () => {
  const text = "http://192.168.1.20:8787/pair?token=7f3a9c2e&name=Lumiframe";
  await showCode(text, { left: 40, top: 60, moduleSize: 5 });
  assert.equal(await waitForQr(mainRect), text);
  const shot = grabRoot();
  savePng(cropShot(shot, mainRect), path.join(artifactsDir(), "qr-screen.png"));
  // Only the part of the screen that shows the code has it.
  const codeRect = { x: mainRect.x + 30, y: mainRect.y + 50, width: 320, height: 320 };
  assert.equal(decodeQr(shot, codeRect), text);
  const elsewhere = { x: mainRect.x + 600, y: mainRect.y + 300, width: 400, height: 400 };
  assert.equal(decodeQr(shot, elsewhere), null);
});

test("a small light-on-dark code is read in its own part of the screen", async () => {
  const text = "lumiframe:pair/ABCDEFGH";
  await showCode(text, { left: 700, top: 200, moduleSize: 3, dark: "#e8eef5", light: "#0a0d12" });
  const codeRect = { x: mainRect.x + 690, y: mainRect.y + 190, width: 140, height: 140 };
  assert.equal(await waitForQr(codeRect), text);
});
