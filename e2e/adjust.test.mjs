// The adjust dialog over a video playing on the desktop: the desktop follows a slider drag, and
// the drag is stored in a few writes of config.json with its last value.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { execFileSync } from "node:child_process";
import {
  assignEverywhere,
  colourShares,
  invoker,
  mainWindow,
  monitorRects,
  screenshot,
  waitForWallpaperWindows,
} from "./lib/playback.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";

const DIM_GREEN = [0, 128, 0];
const MAX_WRITES_PER_DRAG = 4;

// A clip of mid-level colours, so that a brighter picture shows: the test pattern at half its
// levels on the left, plain dim green on the right.
function dimClip(file, seconds) {
  execFileSync("ffmpeg", [
    "-v",
    "error",
    "-y",
    "-f",
    "lavfi",
    "-i",
    "testsrc=size=320x240:rate=25",
    "-t",
    String(seconds),
    "-vf",
    "lutrgb=r=val/2:g=val/2:b=val/2,pad=640:240:0:0:color=0x008000",
    "-pix_fmt",
    "yuv420p",
    "-c:v",
    "libx264",
    "-movflags",
    "+faststart",
    `file:${file}`,
  ]);
}

// The mean channel level (0..255) of the rectangles outside the holes.
function meanLevel(shot, rects, holes) {
  let sum = 0;
  let count = 0;
  const inHole = (x, y) => holes.some((h) => x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height);
  for (const rect of rects) {
    for (let y = rect.y; y < rect.y + rect.height; y += 4) {
      for (let x = rect.x; x < rect.x + rect.width; x += 4) {
        if (inHole(x, y)) continue;
        const at = (y * shot.width + x) * 3;
        sum += shot.rgb[at] + shot.rgb[at + 1] + shot.rgb[at + 2];
        count += 3;
      }
    }
  }
  return count ? sum / count : 0;
}

function findFile(root, name) {
  for (const entry of fs.readdirSync(root, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name === name) return path.join(entry.parentPath ?? entry.path, entry.name);
  }
  return null;
}

// Counts the times `file` is replaced (an atomic save renames a new file over it).
function countReplacements(file) {
  const name = path.basename(file);
  const watcher = fs.watch(path.dirname(file));
  const counter = { count: 0, stop: () => watcher.close() };
  watcher.on("change", (type, changed) => {
    if (type === "rename" && changed === name && fs.existsSync(file)) counter.count++;
  });
  return counter;
}

describe("adjust dialog", () => {
  let sandbox;
  let session;
  let invoke;
  let video;
  let rects;
  let holes;
  let configFile;

  before(async () => {
    sandbox = makeSandbox("adjust");
    session = await startSession(sandbox);
    invoke = invoker(session);
    const clip = path.join(sandbox.files, "dim.mp4");
    dimClip(clip, 60);
    const imported = await invoke("import_files", { paths: [clip] });
    video = imported.added[0];
    assert.equal(video?.kind, "video", JSON.stringify(imported.errors));
    await assignEverywhere(invoke, video.id);
    rects = monitorRects(await invoke("list_monitors"));
    await waitForWallpaperWindows(sandbox, rects.length);
    holes = [geometry(mainWindow(sandbox).id)];
    // The page loads the library imported behind its back.
    await session.reload();
    configFile = findFile(sandbox.data, "config.json");
    assert.ok(configFile, "config.json in the data folder");
  });

  after(async () => {
    await session?.close();
    await sandbox?.remove();
  });

  const storedAdjustments = () =>
    JSON.parse(fs.readFileSync(configFile, "utf8")).wallpapers.find((item) => item.id === video.id)?.adjustments;

  const visible = (css) =>
    waitFor(() => session.execute(`return Boolean(document.querySelector(arguments[0]));`, css), { what: css });

  async function clickOn(css) {
    await session.execute(`document.querySelector(arguments[0]).scrollIntoView({ block: "center" });`, css);
    await session.click(css);
  }

  // Presses the slider's thumb at its left end, drags it to the right end in `steps` moves and
  // releases it, as a mouse does.
  async function dragAcross(css, steps) {
    const box = await session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { left: r.left, top: r.top, width: r.width, height: r.height };`,
      css,
    );
    const y = Math.round(box.top + box.height / 2);
    const at = (k) => Math.round(box.left + 2 + ((box.width + 40) * k) / steps);
    const moves = Array.from({ length: steps }, (_, k) => ({
      type: "pointerMove",
      duration: 16,
      origin: "viewport",
      x: at(k + 1),
      y,
    }));
    await session.call("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", duration: 0, origin: "viewport", x: at(0), y },
            { type: "pointerDown", button: 0 },
            ...moves,
            { type: "pointerUp", button: 0 },
          ],
        },
      ],
    });
    await session.call("DELETE", "/actions");
  }

  const sliderText = (field) =>
    session.execute(
      `return document.querySelector("input[data-field='" + arguments[0] + "']").closest("label").textContent;`,
      field,
    );

  test("a brightness drag lights the desktop and is stored in a few writes with its last value", async (t) => {
    await waitFor(
      () => colourShares(screenshot("adjust-before"), rects, DIM_GREEN, holes, 30).every((share) => share > 0.1),
      {
        timeoutMs: 30000,
        intervalMs: 500,
        what: "the video on the desktop",
      },
    );
    const darker = meanLevel(screenshot("adjust-before"), rects, holes);

    await clickOn(`.library-card[data-id='${video.id}'] [data-action='adjust']`);
    await visible(".adjust-dialog input[data-field='brightness']");
    const writes = countReplacements(configFile);
    try {
      await dragAcross(".adjust-dialog input[data-field='brightness']", 60);
      assert.match(await sliderText("brightness"), /160%$/);
      await waitFor(() => storedAdjustments()?.brightness === 1.6, { timeoutMs: 10000, what: "brightness 1.6 stored" });
      const lighter = await waitFor(
        () => {
          const level = meanLevel(screenshot("adjust-brighter"), rects, holes);
          return level > darker + 15 && level;
        },
        { timeoutMs: 15000, intervalMs: 300, what: `the desktop brighter than ${darker.toFixed(1)}` },
      );
      assert.ok(lighter > darker);
      const afterDrag = writes.count;
      t.diagnostic(
        `config.json replaced ${afterDrag} times by the drag; mean level ${darker.toFixed(1)} -> ${lighter.toFixed(1)}`,
      );
      assert.ok(afterDrag >= 1 && afterDrag <= MAX_WRITES_PER_DRAG, `${afterDrag} writes for a 60-step drag`);

      await clickOn(".adjust-dialog [data-action='save']");
      await waitFor(
        () =>
          session.execute(`return document.querySelector(".shell-toast")?.textContent === "已保存画面调色与倍速设置";`),
        { what: "the saved toast" },
      );
      await waitFor(() => writes.count > afterDrag, { what: "the final save" });
      assert.equal(storedAdjustments().brightness, 1.6);
      assert.ok(writes.count <= MAX_WRITES_PER_DRAG + 1, `${writes.count} writes in all`);
      assert.equal(await session.execute(`return Boolean(document.querySelector(".adjust-dialog"));`), false);
      assert.match(
        await session.execute(
          `return document.querySelector(".library-card[data-id='" + arguments[0] + "'] [data-action='adjust']").className;`,
          video.id,
        ),
        /is-changed/,
      );
    } finally {
      writes.stop();
    }
  });

  test("cancel after a drag puts back the stored values", async () => {
    const before = storedAdjustments();
    await clickOn(`.library-card[data-id='${video.id}'] [data-action='adjust']`);
    await visible(".adjust-dialog input[data-field='contrast']");
    await dragAcross(".adjust-dialog input[data-field='contrast']", 30);
    await waitFor(() => storedAdjustments()?.contrast === 1.6, { timeoutMs: 10000, what: "contrast 1.6 stored" });
    await clickOn(".adjust-dialog [data-action='cancel']");
    await waitFor(() => JSON.stringify(storedAdjustments()) === JSON.stringify(before), {
      timeoutMs: 10000,
      what: "the values from before the dialog",
    });
  });
});
