// The Library view in the real main window, used as a user does: clicks and typing through
// WebDriver, the native file choosers answered with key presses, the desktop judged by pictures
// of the screen. Commands are only called to read the stored state back.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";
import { attr, cardCss, LibraryPage } from "./lib/library_page.mjs";
import { markedH264Clip, pngImage } from "./lib/media.mjs";
import { colourShares, invoker, monitorRects, screenshot, waitForMovingPicture } from "./lib/playback.mjs";
import { waitForQr } from "./lib/qr_screen.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

// The sandbox's C.UTF-8 locale gives the English texts; toasts without one stay Chinese.
const GREEN = [0, 255, 0];
const BUILTIN_COUNT = 10;

// Runs `body(page, sandbox)` against a main window of its own; a failure keeps a picture of the
// window as it was.
async function withLibrary(name, body) {
  const sandbox = makeSandbox(`library-${name}`);
  let session;
  let page;
  try {
    session = await startSession(sandbox);
    page = new LibraryPage(session, sandbox);
    await page.waitForLibrary();
    await body(page, sandbox, invoker(session));
  } catch (error) {
    await page?.keepShot(`${name}-failed`).catch(() => {});
    throw error;
  } finally {
    await session?.close();
    await sandbox.remove();
  }
}

function writePictures(folder, pictures) {
  fs.mkdirSync(folder, { recursive: true });
  return pictures.map(({ name, width, height }) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, pngImage(width, height));
    return file;
  });
}

// The HTTP status `url` answers with, or the error's code when nothing answers.
function httpStatus(url) {
  return new Promise((resolve) => {
    const request = http.get(url, { agent: false, timeout: 5000 }, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    request.on("timeout", () => request.destroy(Object.assign(new Error("timeout"), { code: "ETIMEDOUT" })));
    request.on("error", (error) => resolve(error.code ?? String(error)));
  });
}

test("a clip imported with the header's button shows its size and length, and plays once applied", async () => {
  await withLibrary("import", async (page, sandbox, invoke) => {
    const clip = path.join(sandbox.files, "marked clip.mp4");
    markedH264Clip(clip, { width: 320, height: 240, seconds: 4 });
    await page.importFile(clip);
    const card = await page.card("marked clip");
    assert.equal(card.kind, "video");
    assert.match(card.meta, /^640×240( · |$)/);
    assert.equal(card.duration, "0:04");
    assert.deepEqual(card.badges, ["640×240", "Video"]);
    await page.keepShot("imported-clip");

    await page.clickCardAction("marked clip", "apply");
    await page.waitForToast("已应用「marked clip」");
    await page.waitForCards(
      (cards) => cards.some((c) => c.id === card.id && c.badges.includes("In Use") && c.apply === "Active"),
      "the clip's card marked in use",
    );
    const config = await invoke("get_config");
    assert.deepEqual(
      config.assignments.map(({ monitorId, wallpaperId }) => ({ monitorId, wallpaperId })),
      [{ monitorId: "*", wallpaperId: card.id }],
    );

    const rects = monitorRects(await invoke("list_monitors"));
    const holes = [await page.windowRect()];
    await waitFor(
      () => colourShares(screenshot("library-clip"), rects, GREEN, holes, 40).every((share) => share > 0.2),
      { timeoutMs: 30000, intervalMs: 500, what: "the clip's green half on the desktop" },
    );
    await waitForMovingPicture("library-clip", rects, holes);
    await page.keepShot("applied-clip");
  });
});

test("search, kind filter and folders narrow the grid; batch tags and a removal outlive a reload", async () => {
  await withLibrary("organise", async (page, sandbox, invoke) => {
    const folder = path.join(sandbox.files, "pictures");
    writePictures(folder, [
      { name: "sunset beach.png", width: 320, height: 200 },
      { name: "mountain lake.png", width: 200, height: 320 },
    ]);
    await page.importFolder(folder);
    await page.waitForCount(BUILTIN_COUNT + 2, "the two pictures beside the built-in items");
    const sunset = await page.card("sunset beach");
    const lake = await page.card("mountain lake");

    const titles = (cards) => cards.map((c) => c.title).sort();
    await page.type(".library-search input", "sunset");
    assert.deepEqual(titles(await page.waitForCount(1, "the search's one card")), ["sunset beach"]);
    await page.type(".library-search input", "");
    await page.waitForCount(BUILTIN_COUNT + 2, "every card after clearing the search");

    await page.click(attr("data-kind-filter", "image"));
    assert.deepEqual(titles(await page.waitForCount(2, "the two pictures")), ["mountain lake", "sunset beach"]);
    await page.click(attr("data-kind-filter", "scene"));
    const scenes = await page.waitForCount(3, "the three built-in scenes");
    assert.ok(scenes.every((c) => c.kind === "scene"));
    await page.type(".library-search input", "lake");
    await page.waitForCount(0, "no scene matching the search");
    await page.click(attr("data-kind-filter", "image"));
    assert.deepEqual(titles(await page.waitForCount(1, "the one picture matching")), ["mountain lake"]);
    await page.type(".library-search input", "");
    await page.click(attr("data-kind-filter", "all"));
    await page.waitForCount(BUILTIN_COUNT + 2);

    await page.type(".library-folders__new input", "Trips");
    await page.click('[data-action="create-folder"]');
    await page.waitForToast('Created folder "Trips"');
    // The new folder becomes the filter and holds nothing yet.
    await page.element(".library-empty");
    const folderId = await page.session.execute(
      `return [...document.querySelectorAll(".library-folder")]
         .find((pill) => pill.querySelector(".library-folder__select span")?.textContent === "Trips")
         ?.dataset.folder;`,
    );
    assert.match(folderId, /^fld-\d+-[0-9a-z]{4}$/);
    await page.click(`${attr("data-folder", "__all__")} .library-folder__select`);
    await page.waitForCount(BUILTIN_COUNT + 2);

    await page.click('[data-action="batch"]');
    for (const card of [sunset, lake]) await page.click(`${cardCss(card.id)} [data-action="select"]`);
    await page.waitForCards((cards) => cards.filter((c) => c.selected).length === 2, "two selected cards");
    assert.equal(
      await page.session.execute(`return document.querySelector(".library-batch__count").textContent;`),
      "2 selected",
    );
    await page.click(`select[data-action="batch-folder"] option${attr("value", folderId)}`);
    await page.waitForToast('Added 2 wallpaper(s) to "Trips"');
    await page.type(".library-batch__tag input", "#holiday");
    await page.click('[data-action="batch-tag"]');
    await page.waitForToast("已为 2 项壁纸添加标签 #holiday");
    await page.waitForCards(
      (cards) => cards.filter((c) => c.tags.includes("#holiday")).length === 2,
      "both pictures tagged #holiday",
    );
    await page.scrollTo(cardCss(sunset.id));
    await page.keepShot("batch-tagged");

    await page.click(`${attr("data-folder", folderId)} .library-folder__select`);
    assert.deepEqual(titles(await page.waitForCount(2, "the folder's two pictures")), [
      "mountain lake",
      "sunset beach",
    ]);
    await page.click(`${attr("data-folder", "__unsorted__")} .library-folder__select`);
    await page.waitForCount(BUILTIN_COUNT, "the unsorted built-in items");
    await page.click(`${attr("data-folder", "__all__")} .library-folder__select`);
    await page.click('[data-action="batch"]');

    await page.clickCardAction("mountain lake", "remove");
    await page.waitForToast("已从壁纸库移除");
    await page.waitForCards(
      (cards) => cards.length === BUILTIN_COUNT + 1 && !cards.some((c) => c.id === lake.id),
      "the lake's card gone",
    );

    await page.reload();
    const kept = await page.waitForCount(BUILTIN_COUNT + 1, "the cards after the reload");
    assert.ok(!kept.some((c) => c.id === lake.id), "the removed card stays gone");
    assert.ok(kept.find((c) => c.id === sunset.id).tags.includes("#holiday"));
    await page.click(`${attr("data-folder", folderId)} .library-folder__select`);
    assert.deepEqual(titles(await page.waitForCount(1, "the folder's remaining picture")), ["sunset beach"]);
    await page.keepShot("after-reload");

    const config = await invoke("get_config");
    assert.ok(!config.wallpapers.some((w) => w.id === lake.id));
    assert.ok(config.wallpapers.find((w) => w.id === sunset.id).tags.includes("holiday"));
    const trips = config.folders.find((f) => f.id === folderId);
    assert.equal(trips?.name, "Trips");
    assert.ok(trips.wallpaperIds.includes(sunset.id));
  });
});

test("a package exported from a card comes back with the header's import-package button", async () => {
  await withLibrary("package", async (page, sandbox) => {
    const [picture] = writePictures(path.join(sandbox.files, "in"), [{ name: "harbour.png", width: 300, height: 180 }]);
    await page.importFile(picture);
    const original = await page.card("harbour");

    const exported = path.join(sandbox.files, "out", "harbour.lfp");
    fs.mkdirSync(path.dirname(exported));
    await page.exportPackage("harbour", exported);
    await page.waitForToast("已导出「harbour.lfp」");
    assert.ok(fs.statSync(exported).size > 0, "the package file is written");

    await page.clickCardAction("harbour", "remove");
    await page.waitForCards((cards) => !cards.some((c) => c.title === "harbour"), "the card removed");

    await page.importPackage(exported);
    await page.waitForToast("已导入壁纸包「harbour」");
    const back = await page.card("harbour");
    assert.equal(back.kind, "image");
    assert.equal(back.meta, original.meta);
    await page.waitForCount(BUILTIN_COUNT + 1, "the built-in items and the imported package");
    await page.scrollTo(cardCss(back.id));
    await page.keepShot("package-imported");
  });
});

test("the share dialog's QR code reads as its address, which answers until the dialog is closed", async () => {
  await withLibrary("share", async (page) => {
    await page.clickCardAction("极光雪山湖", "share");
    const dialog = ".lib-dialog--share";
    await page.element(`${dialog} .lib-share__qr img`, { timeoutMs: 15000 });
    const address = await page.session.execute(
      `return document.querySelector(".lib-dialog--share .lib-share__url").textContent;`,
    );
    assert.match(address, /^http:\/\/[\d.]+:\d+\/share\/\S+$/);

    const qr = await page.rectOnScreen(`${dialog} .lib-share__qr`);
    const margin = 12;
    const read = await waitForQr({
      x: qr.x - margin,
      y: qr.y - margin,
      width: qr.width + 2 * margin,
      height: qr.height + 2 * margin,
    });
    assert.equal(read, address);
    await page.keepShot("share-dialog");

    const local = new URL(address);
    local.hostname = "127.0.0.1";
    assert.equal(await httpStatus(local.href), 200);

    await page.click(`${dialog} [data-action="stop"]`);
    await page.waitForGone(dialog);
    await waitFor(async () => (await httpStatus(local.href)) === "ECONNREFUSED", {
      what: "the share address to stop answering",
    });
  });
});
