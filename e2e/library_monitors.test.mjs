// Applying from the Library view on two monitors side by side (Xorg with the dummy driver): the
// monitor choice sends an item to one monitor and only that part of the desktop changes.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { attr, LibraryPage } from "./lib/library_page.mjs";
import { markedH264Clip, pngImage } from "./lib/media.mjs";
import {
  changedShare,
  colourShares,
  invoker,
  monitorRects,
  screenshot,
  waitForMovingPicture,
} from "./lib/playback.mjs";
import { waitFor } from "./lib/sandbox.mjs";
import { startOnDummyMonitors } from "./lib/dummy_monitors.mjs";
import { dummyXorgMissing } from "./lib/xorg_dummy.mjs";

const RED = [255, 0, 0];
const GREEN = [0, 255, 0];
const missing = dummyXorgMissing();

describe("the Library view on two dummy monitors", { skip: missing ?? false }, () => {
  let sandbox;
  let session;
  let page;
  let program;

  before(async () => {
    program = await startOnDummyMonitors("library-monitors");
    ({ sandbox, session } = program);
    page = new LibraryPage(session, sandbox);
    await page.waitForLibrary();
  });

  after(() => program?.stop());

  test("an item applied to the second monitor through the monitor choice changes only that half", async () => {
    const invoke = invoker(session);
    const monitors = await invoke("list_monitors");
    assert.equal(monitors.length, 2);
    const rects = monitorRects(monitors);

    const folder = path.join(sandbox.files, "media");
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, "red.png"), pngImage(64, 64));
    markedH264Clip(path.join(folder, "marked.mp4"));
    await page.importFolder(folder);
    const red = await page.card("red");
    const clip = await page.card("marked");

    // The layout has no control in the window yet: it is stored, with the red picture on both
    // monitors, and the window reloaded to show it.
    const config = await invoke("get_config");
    config.layout = "perMonitor";
    config.assignments = monitors.map((m) => ({ monitorId: m.id, wallpaperId: red.id, fit: "cover" }));
    await invoke("save_config", { config });
    await page.reload();
    const holes = [await page.windowRect()];
    const earlier = await waitFor(
      () => {
        const shot = screenshot("library-monitors-red");
        return colourShares(shot, rects, RED, holes, 8).every((share) => share > 0.9) && shot;
      },
      { timeoutMs: 30000, intervalMs: 500, what: "the red picture on both monitors" },
    );

    await page.clickCardAction("marked", "apply");
    const choice = ".lib-dialog--monitors";
    await page.element(choice);
    const labels = await session.execute(
      `return [...document.querySelectorAll(".lib-dialog--monitors .lib-dialog__choice")].map((b) => b.textContent);`,
    );
    assert.deepEqual(labels, ["All Displays", ...monitors.map((m) => `${m.name || m.id} (${m.w}×${m.h})`)]);
    await page.keepShot("monitor-choice");
    await page.click(`${choice} [data-action="monitor"]${attr("data-monitor-id", monitors[1].id)}`);
    await page.waitForGone(choice);
    await page.waitForToast("已应用「marked」");

    await waitFor(() => colourShares(screenshot("library-monitors-clip"), [rects[1]], GREEN, holes, 40)[0] > 0.2, {
      timeoutMs: 30000,
      intervalMs: 500,
      what: "the clip's green half on the second monitor",
    });
    const [, later] = await waitForMovingPicture("library-monitors-clip", [rects[1]], holes);
    assert.ok(colourShares(later, [rects[0]], RED, holes, 8)[0] > 0.9, "the first monitor stays red");
    assert.ok(changedShare(earlier, later, rects[0], holes) < 0.01, "the first monitor's picture is unchanged");
    await page.keepShot("applied-second-monitor");

    const stored = await invoke("get_config");
    assert.deepEqual(
      stored.assignments.map(({ monitorId, wallpaperId }) => ({ monitorId, wallpaperId })),
      [
        { monitorId: monitors[0].id, wallpaperId: red.id },
        { monitorId: monitors[1].id, wallpaperId: clip.id },
      ],
    );
  });
});
