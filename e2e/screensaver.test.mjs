import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, test } from "node:test";
import { pngImage } from "./lib/media.mjs";
import { assignEverywhere, invoker, mainWindow, screenshot } from "./lib/playback.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { colourShare } from "./lib/screen.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";

const RED = [255, 0, 0];

let sandbox;
let session;

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

// Ends the sandbox's running program and its driver, leaving its files.
async function endProgram() {
  await session?.close();
  session = undefined;
  sandbox.killAll();
  await waitFor(() => sandbox.allPids().length === 0, {
    what: "the first program to end",
  });
}

test("the screensaver role shows the first assignment's wallpaper under the clock", async () => {
  sandbox = makeSandbox("screensaver");
  session = await startSession(sandbox);
  const invoke = invoker(session);
  const picture = path.join(sandbox.files, "red.png");
  fs.writeFileSync(picture, pngImage(64, 36));
  const imported = await invoke("import_files", { paths: [picture] });
  const item = imported.config.wallpapers.find((w) => w.kind === "image");
  assert.ok(item, "the picture is in the library");
  await assignEverywhere(invoke, item.id);
  await endProgram();

  session = await startSession(sandbox, ["/s"]);
  assert.match(await session.url(), /^lf:\/\/localhost\/index\.html\?mode=screensaver$/);
  const shown = await waitFor(
    () =>
      session.execute(
        `const time = document.querySelector(".lf-screensaver-clock__time");
         const page = document.querySelector(".lf-screensaver");
         return time && page && /^\\d{2}:\\d{2}/.test(time.textContent) && time.textContent;`,
      ),
    { what: "the screensaver page with its clock" },
  );
  assert.match(shown, /^\d{2}:\d{2}/);
  assert.equal(await session.execute(`return document.querySelector(".shell") === null;`), true);

  // Full screen needs a window manager; without one the window keeps its size.
  const main = await waitFor(() => mainWindow(sandbox), {
    what: "the screensaver window",
  });
  const area = geometry(main.id);
  await waitFor(() => colourShare(screenshot("screensaver"), area, RED, [], 12) > 0.8, {
    timeoutMs: 15000,
    what: "the red picture filling the window",
  });
});

test("in the screensaver role a key press ends the program cleanly", async () => {
  assert.ok(fs.existsSync(sandbox.socketPath));
  // Input counts only once the page has armed itself, 600 ms after it started.
  await new Promise((resolve) => setTimeout(resolve, 800));
  await session
    .call("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: [
            { type: "keyDown", value: "a" },
            { type: "keyUp", value: "a" },
          ],
        },
      ],
    })
    .catch(() => {});
  await waitFor(() => sandbox.pids().length === 0, {
    what: "the program to end",
  });
  assert.ok(!fs.existsSync(sandbox.socketPath), "an orderly exit removes the socket file");
});

test("in the screensaver role closing the window ends the program cleanly", async () => {
  await session?.close();
  session = await startSession(sandbox, ["--screensaver"]);
  assert.ok(fs.existsSync(sandbox.socketPath));
  // The program may end before the driver has the script's answer.
  await session.execute(`window.__LF_HOST__.closeWindow(); return true;`).catch(() => {});
  await waitFor(() => sandbox.pids().length === 0, {
    what: "the program to end",
  });
  assert.ok(!fs.existsSync(sandbox.socketPath), "an orderly exit removes the socket file");
});
