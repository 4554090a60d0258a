// Wallpapers playing on two monitors side by side (Xorg with the dummy driver), judged by
// pictures of the root window inside each monitor's rectangle.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { servePage } from "./lib/page_server.mjs";
import {
  animatingPages,
  assignEverywhere,
  colourShares,
  invoker,
  mainWindow,
  monitorRects,
  reportingPage,
  screenshot,
  waitForMovingPicture,
  waitForWallpaperWindows,
} from "./lib/playback.mjs";
import { waitFor } from "./lib/sandbox.mjs";
import { geometry } from "./lib/x11.mjs";
import { startOnDummyMonitors } from "./lib/dummy_monitors.mjs";
import { dummyXorgMissing } from "./lib/xorg_dummy.mjs";

const missing = dummyXorgMissing();

describe("wallpapers on two dummy monitors", { skip: missing ?? false }, () => {
  let sandbox;
  let session;
  let program;
  let invoke;
  let rects;
  let holes = [];

  before(async () => {
    // Wide enough that the centred main window leaves part of each monitor uncovered.
    program = await startOnDummyMonitors("playback-monitors", { width: 1600, height: 1200 });
    ({ sandbox, session } = program);
    invoke = invoker(session);
    rects = monitorRects(await invoke("list_monitors"));
  });

  after(() => program?.stop());

  test("the aurora shader moves on both monitors", async () => {
    assert.equal(rects.length, 2);
    await assignEverywhere(invoke, "builtin-aurora");
    await waitForWallpaperWindows(sandbox, 2);
    const main = mainWindow(sandbox);
    if (main) holes = [geometry(main.id)];
    await waitForMovingPicture("monitors-aurora", rects, holes);
  });

  test("a web page shows on both monitors and each frame counts as visible", async () => {
    const page = await servePage(reportingPage("#ff00ff"));
    try {
      const saved = await invoke("import_web_url", { url: page.url, title: "reporter" });
      const item = saved.wallpapers.find((w) => w.kind === "web" && w.path === page.url);
      await assignEverywhere(invoke, item.id);
      await waitFor(
        () => colourShares(screenshot("monitors-web"), rects, [255, 0, 255], holes, 8).every((share) => share > 0.9),
        { timeoutMs: 30000, intervalMs: 500, what: "the page's colour on both monitors" },
      );
      await waitFor(() => animatingPages(page.posts).length >= 2, {
        timeoutMs: 15000,
        what: "visible, animating reports from both frames",
      }).catch((error) => {
        throw new Error(`${error.message}; ${page.posts.length} reports, last ${page.posts.at(-1)}`);
      });
    } finally {
      await page.close();
    }
  });
});
