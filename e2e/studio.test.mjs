// The Creative Studio in the real main window: works composed by clicking, painting with the
// pointer and typing, saved into the library, played on the desktop and sent through a package.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { chooseFile, saveAs, waitForFileDialog } from "./lib/file_dialog.mjs";
import { invoker, mainWindow, monitorRects, waitForMovingPicture, waitForWallpaperWindows } from "./lib/playback.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";

describe("creative studio", () => {
  let sandbox;
  let session;
  let invoke;

  before(async () => {
    sandbox = makeSandbox("studio");
    session = await startSession(sandbox);
    invoke = invoker(session);
  });

  after(async () => {
    await session?.close();
    await sandbox?.remove();
  });

  const find = async (css) =>
    Object.values(await session.call("POST", "/element", { using: "css selector", value: css }))[0];

  // Erases the field's text with Backspace and types `text`, as a user does.
  async function typeInto(css, text) {
    const id = await find(css);
    const length = await session.execute(`return document.querySelector(arguments[0]).value.length;`, css);
    await session.call("POST", `/element/${id}/value`, { text: "\uE003".repeat(length) + text });
  }

  const visible = (css) =>
    waitFor(() => session.execute(`return Boolean(document.querySelector(arguments[0]));`, css), { what: css });

  async function showView(key) {
    await session.click(`.shell-nav__item[data-view='${key}']`);
    await visible(`.shell-view[data-view='${key}']`);
  }

  // Scrolls the element into the middle of its scrolling box and clicks it.
  async function clickOn(css) {
    await session.execute(`document.querySelector(arguments[0]).scrollIntoView({ block: "center" });`, css);
    await session.click(css);
  }

  // A press and release of the mouse at the fractions (fx, fy) of the element's box.
  async function pressAt(css, fx, fy) {
    const box = await session.execute(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { left: r.left, top: r.top, width: r.width, height: r.height };`,
      css,
    );
    const x = Math.round(box.left + fx * box.width);
    const y = Math.round(box.top + fy * box.height);
    await session.call("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", duration: 0, origin: "viewport", x, y },
            { type: "pointerDown", button: 0 },
            { type: "pointerMove", duration: 50, origin: "viewport", x: x + 2, y: y + 1 },
            { type: "pointerUp", button: 0 },
          ],
        },
      ],
    });
    await session.call("DELETE", "/actions");
  }

  const toastShown = (text) =>
    waitFor(
      () => session.execute(`return document.querySelector(".shell-toast")?.textContent === arguments[0];`, text),
      { timeoutMs: 15000, what: `the toast "${text}"` },
    );

  const itemTitled = async (title) => (await invoke("get_config")).wallpapers.filter((item) => item.title === title);

  function pngSize(file) {
    const bytes = fs.readFileSync(file);
    assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG", `${file} is a PNG`);
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  }

  test("a shader work with a chosen preset and colour is saved, listed with its thumbnail and plays on the desktop", async () => {
    await showView("studio");
    await session.click("[data-action='mode'][data-mode='shader']");
    await session.click("[data-action='shader-preset'][data-preset='nebula']");
    await typeInto("input[data-field='colorB-hex']", "#FF8800");
    await waitFor(
      () => session.execute(`return document.querySelector("input[data-field='colorB']").value === "#ff8800";`),
      { what: "the picked colour" },
    );
    await typeInto("input[data-field='title']", "星云橙");
    await session.click("[data-action='save-apply']");

    const [item] = await waitFor(
      async () => {
        const found = await itemTitled("星云橙");
        return found.length === 1 && found;
      },
      { timeoutMs: 15000, what: "the saved shader item" },
    );
    assert.equal(item.kind, "shader");
    assert.deepEqual(
      [item.shader.preset, item.shader.colorA, item.shader.colorB, item.shader.colorC],
      ["nebula", "#a855f7", "#ff8800", "#080614"],
    );
    assert.deepEqual(pngSize(item.thumbnail), [480, 270]);

    await showView("library");
    await waitFor(
      () =>
        session.execute(
          `const image = document.querySelector(".library-card[data-id='" + arguments[0] + "'] img");
           return Boolean(image && image.complete && image.naturalWidth === 480);`,
          item.id,
        ),
      { timeoutMs: 15000, what: "the card's thumbnail" },
    );

    const config = await invoke("get_config");
    assert.ok(
      config.assignments.some((a) => a.wallpaperId === item.id && a.monitorId === "*"),
      "applied everywhere",
    );
    const rects = monitorRects(await invoke("list_monitors"));
    await waitForWallpaperWindows(sandbox, rects.length);
    await waitForMovingPicture("studio-shader", rects, [geometry(mainWindow(sandbox).id)]);
  });

  test("two regions painted on a scene with the pointer survive a package export and import", async () => {
    await showView("library");
    await showView("studio");
    await visible(".studio[data-mode='scene']");
    await session.click("[data-action='brush'][data-brush='breathingGlow']");
    await visible(".studio-paint-layer");
    await pressAt(".studio-paint-layer", 0.3, 0.35);
    await pressAt(".studio-paint-layer", 0.72, 0.64);
    await waitFor(
      () =>
        session
          .execute(`return document.querySelector(".studio-stage__badge").textContent;`)
          .then((t) => t.includes("2/16") && t),
      { what: "two painted regions" },
    );
    await typeInto("input[data-field='title']", "灯笼夜");
    await session.click("[data-action='save']");
    await toastShown("已保存作品「灯笼夜」到壁纸库");
    const [saved] = await itemTitled("灯笼夜");
    const regions = saved.scene.photoMotion.regions;
    assert.equal(saved.scene.photoMotion.enabled, true);
    assert.deepEqual(
      regions.map((r) => [r.effect, Math.abs(r.x - 0.3) < 0.02 || Math.abs(r.x - 0.72) < 0.02]),
      [
        ["breathingGlow", true],
        ["breathingGlow", true],
      ],
    );

    const exported = path.join(sandbox.files, "lantern-night.lfp");
    await session.click("[data-action='export']");
    await saveAs(await waitForFileDialog(() => sandbox.pids()), exported);
    await toastShown("已导出壁纸包文件");
    assert.ok(fs.statSync(exported).size > 0);

    await showView("library");
    await session.click("[data-action='import-package']");
    await chooseFile(await waitForFileDialog(() => sandbox.pids()), exported);
    const imported = await waitFor(async () => (await itemTitled("灯笼夜")).find((item) => item.id !== saved.id), {
      timeoutMs: 15000,
      what: "the imported item",
    });
    assert.equal(imported.kind, "scene");
    assert.deepEqual(imported.scene.photoMotion, saved.scene.photoMotion);
  });

  test("editing a built-in saves a new work and leaves the built-in as it was", async () => {
    const before = (await invoke("get_config")).wallpapers.find((item) => item.builtin && item.kind === "scene");
    assert.ok(before, "a built-in scene");
    await showView("library");
    await clickOn(`.library-card[data-id='${before.id}'] [data-action='edit']`);
    await visible(".shell-view[data-view='studio']");
    const title = `${before.title}（改版）`;
    assert.equal(await session.execute(`return document.querySelector("input[data-field='title']").value;`), title);
    await session.click("[data-action='mode'][data-mode='scene']");
    await session.click("[data-action='brush'][data-brush='waterRipple']");
    await pressAt(".studio-paint-layer", 0.5, 0.8);
    await session.click("[data-action='save']");
    await toastShown(`已保存作品「${title}」到壁纸库`);

    const after = await invoke("get_config");
    const copies = after.wallpapers.filter((item) => item.title === title);
    assert.equal(copies.length, 1);
    assert.notEqual(copies[0].id, before.id);
    assert.equal(copies[0].builtin ?? false, false);
    assert.equal(copies[0].scene.photoMotion.regions.length, (before.scene.photoMotion?.regions.length ?? 0) + 1);
    assert.deepEqual(
      after.wallpapers.find((item) => item.id === before.id),
      before,
    );
  });
});
