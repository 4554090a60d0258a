// Wallpapers playing on the suite's Xvfb screen (one monitor), judged by pictures of the root
// window outside the main window.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { markedH264Clip } from "./lib/media.mjs";
import { servePage } from "./lib/page_server.mjs";
import {
  animatingPages,
  assignEverywhere,
  changedShare,
  colourShares,
  invoker,
  mainWindow,
  mappedWallpaperWindows,
  monitorRects,
  reportingPage,
  screenshot,
  waitForMovingPicture,
  waitForWallpaperWindows,
} from "./lib/playback.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry, stackingOrder } from "./lib/x11.mjs";

const GREEN = [0, 255, 0];
const MAGENTA = [255, 0, 255];
const PAUSE_TEXTS = ["暂停壁纸", "Pause"];
const RESUME_TEXTS = ["继续播放", "Resume"];

describe("wallpapers on one screen", () => {
  let sandbox;
  let session;
  let invoke;
  let rects;
  let holes;

  before(async () => {
    sandbox = makeSandbox("playback");
    session = await startSession(sandbox);
    invoke = invoker(session);
    rects = monitorRects(await invoke("list_monitors"));
  });

  after(async () => {
    await session?.close();
    await sandbox?.remove();
  });

  // Marks the visible button showing one of `texts` and clicks it as a user would.
  async function clickButton(texts) {
    const found = await session.execute(
      `const texts = arguments[0];
       for (const b of document.querySelectorAll("[data-lf-e2e-target]")) {
         b.removeAttribute("data-lf-e2e-target");
       }
       const button = [...document.querySelectorAll("button")].find(
         (b) => b.offsetParent !== null && texts.includes(b.innerText.trim()));
       if (!button) return false;
       button.setAttribute("data-lf-e2e-target", "");
       return true;`,
      texts,
    );
    assert.ok(found, `a button showing ${texts.join(" or ")}`);
    await session.click("[data-lf-e2e-target]");
  }

  const paused = async () => (await invoke("engine_status"))?.paused === true;

  test("the aurora shader assigned to every monitor moves on the desktop", async () => {
    const saved = await assignEverywhere(invoke, "builtin-aurora");
    assert.equal(saved.assignments[0].wallpaperId, "builtin-aurora");
    await waitForWallpaperWindows(sandbox, rects.length);
    const main = mainWindow(sandbox);
    assert.ok(main, "the main window is shown");
    holes = [geometry(main.id)];
    await waitForMovingPicture("aurora", rects, holes);
  });

  test("the main window stays above the wallpaper windows", () => {
    const order = stackingOrder();
    const main = mainWindow(sandbox);
    for (const wallpaper of mappedWallpaperWindows(sandbox)) {
      assert.ok(
        order.indexOf(main.id) < order.indexOf(wallpaper.id),
        `${wallpaper.title} is below the main window in ${order.join(" ")}`,
      );
    }
  });

  test("pausing from the dock stops the picture, resuming starts it again", async () => {
    await clickButton(PAUSE_TEXTS);
    await waitFor(paused, { what: "a paused engine status" });
    // The page takes the paused state on its next event; give it a moment.
    await new Promise((r) => setTimeout(r, 1500));
    const still = screenshot("paused");
    await new Promise((r) => setTimeout(r, 1500));
    const stillLater = screenshot("paused");
    for (const rect of rects) {
      assert.ok(changedShare(still, stillLater, rect, holes) < 0.001, `no change on ${JSON.stringify(rect)}`);
    }

    await clickButton(RESUME_TEXTS);
    await waitFor(async () => !(await paused()), { what: "a running engine status" });
    await waitForMovingPicture("resumed", rects, holes);
  });

  test("an imported H.264 video plays as the wallpaper", async () => {
    const clip = path.join(sandbox.files, "marked.mp4");
    markedH264Clip(clip);
    const imported = await invoke("import_files", { paths: [clip] });
    assert.equal(imported.added.length, 1, JSON.stringify(imported.errors));
    const video = imported.added[0];
    assert.equal(video.kind, "video");
    await assignEverywhere(invoke, video.id);
    // Its plain green half tells it from the shader that played before.
    await waitFor(
      () => colourShares(screenshot("video"), rects, GREEN, holes, 40).every((share) => share > 0.2),
      { timeoutMs: 30000, intervalMs: 500, what: "the video's green half on the screen" },
    );
    await waitForMovingPicture("video", rects, holes);
  });

  test("a web page from another origin shows in the wallpaper's frame and animates", async () => {
    const page = await servePage(reportingPage("#ff00ff"));
    try {
      const saved = await invoke("import_web_url", { url: page.url, title: "reporter" });
      const item = saved.wallpapers.find((w) => w.kind === "web" && w.path === page.url);
      assert.ok(item, "the page is in the library");
      await assignEverywhere(invoke, item.id);
      await waitFor(
        () => colourShares(screenshot("web"), rects, MAGENTA, holes, 8).every((share) => share > 0.9),
        { timeoutMs: 30000, intervalMs: 500, what: "the page's colour on the screen" },
      );
      // The frame's script reports animation frames while the desktop window counts as shown.
      await waitFor(() => animatingPages(page.posts).length >= rects.length, {
        timeoutMs: 15000,
        what: "visible, animating page reports",
      }).catch((error) => {
        throw new Error(`${error.message}; ${page.posts.length} reports, last ${page.posts.at(-1)}`);
      });
    } finally {
      await page.close();
    }
  });
});
