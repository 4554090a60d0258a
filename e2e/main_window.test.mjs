import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { artifactsDir, launch, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { colourCount, cropShot, grabRoot, savePng } from "./lib/screen.mjs";
import { geometry, isMapped, property, propertyText, windowsOf } from "./lib/x11.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("main");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("the main window appears titled Lumiframe at 1240x800", async () => {
  const main = await waitFor(() => windowsOf(sandbox.pids()).find((w) => w.title === "Lumiframe" && isMapped(w.id)), {
    what: "a mapped main window",
  });
  assert.equal(main.width, 1240);
  assert.equal(main.height, 800);
  assert.equal(property(main.id, "_NET_WM_NAME"), '"Lumiframe"');
  assert.match(propertyText(main.id, "WM_NORMAL_HINTS"), /minimum size: 900 by 620/);
  // The launcher entry's StartupWMClass names this class, and the window carries the icon.
  assert.equal(property(main.id, "WM_CLASS"), '"lumiframe", "Lumiframe"');
  assert.match(propertyText(main.id, "_NET_WM_ICON"), /Icon \(\d+ x \d+\)/);
});

test("the embedded front end renders, themed, and a screenshot is kept as a test artefact", async () => {
  await waitFor(() => session.execute("return document.getElementById('root').textContent.includes('Lumiframe');"), {
    what: "the rendered application shell",
  });
  const look = await session.execute(
    `return { theme: document.documentElement.dataset.theme,
              canvas: getComputedStyle(document.body).backgroundColor };`,
  );
  assert.equal(look.theme, "dark");
  assert.equal(look.canvas, "rgb(10, 13, 18)");
  const png = await session.screenshot();
  assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47]);
  // The driver's snapshot may come out blank under Xvfb; the kept picture is what the screen shows.
  const main = windowsOf(sandbox.pids()).find((w) => w.title === "Lumiframe" && isMapped(w.id));
  const whole = (shot) => ({ x: 0, y: 0, width: shot.width, height: shot.height });
  const shot = await waitFor(
    () => {
      const seen = cropShot(grabRoot(), geometry(main.id));
      return colourCount(seen, whole(seen)) > 8 && seen;
    },
    { what: "the shell drawn on the screen" },
  );
  const file = path.join(artifactsDir(), "main-window.png");
  savePng(shot, file);
  assert.ok(fs.statSync(file).size > 1000);
});

test("a second launch hands over, exits 0, and the first instance stays", async () => {
  const before = sandbox.pids();
  for (const args of [["--engine"], ["-s"]]) {
    const second = await launch(sandbox, args);
    assert.equal(second.code, 0, `${args}: ${second.stderr}`);
    assert.deepEqual(sandbox.pids(), before);
  }
  assert.equal(windowsOf(before).filter((w) => isMapped(w.id)).length, 1, "no screensaver window");
  assert.equal(await session.execute("return 6 * 7;"), 42);
  assert.ok(fs.existsSync(sandbox.socketPath));
});

test("/p ends a launch at once, even without a display", async () => {
  const { DISPLAY, ...noDisplay } = sandbox.env;
  for (const args of [["/p"], ["/p:4242"]]) {
    const result = await launch(sandbox, args, { env: noDisplay, timeoutMs: 5000 });
    assert.equal(result.code, 0, `${args}: ${result.stderr}`);
    assert.equal(result.stderr, "");
  }
});
