import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { pngImage } from "./lib/media.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("health");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

const invoke = (command, args = {}) =>
  session.execute(`return window.__LF_HOST__.invoke(arguments[0], arguments[1]);`, command, args);
const shown = (css) => session.execute(`return document.querySelector(arguments[0]) !== null;`, css);
const text = (css) => session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, css);
const cardIds = () =>
  session.execute(`return [...document.querySelectorAll("article[data-id]")].map((card) => card.dataset.id);`);

// Every file below the folder with its size, so that any deletion or change shows.
function listing(folder) {
  const seen = {};
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      else seen[path.relative(folder, file)] = fs.lstatSync(file).size;
    }
  };
  walk(folder);
  return seen;
}

async function reloadApp() {
  await session.reload();
  await waitFor(() => shown(".shell-dock"), { what: "the shell after the reload" });
}

test("the health dialog lists a deleted file and identical copies, and removes them from the library only", async () => {
  // Media the test makes outside the library: three identical pictures and one more.
  const outside = sandbox.files;
  const lakes = ["lake.png", "lake copy.png", "lake copy 2.png"].map((name) => path.join(outside, name));
  for (const file of lakes) fs.writeFileSync(file, pngImage(8, 6));
  const gone = path.join(outside, "gone.png");
  fs.writeFileSync(gone, pngImage(5, 5));

  const imported = await invoke("import_files", { paths: [...lakes, gone] });
  assert.equal(imported.added.length, 4, JSON.stringify(imported.errors));
  const { currentDir: library } = await invoke("get_wallpaper_storage_info");
  const thumbs = path.join(library, "thumbs");
  fs.mkdirSync(thumbs, { recursive: true });

  // Thumbnails that name files outside the library: a plain path, a link inside the thumbnail
  // folder that points out, and a path that climbs out of it. The missing item's thumbnail is
  // the program's own, inside the folder.
  const plainTarget = path.join(outside, "thumb plain.png");
  const linkTarget = path.join(outside, "thumb linked.png");
  const climbTarget = path.join(outside, "thumb climbed.png");
  for (const file of [plainTarget, linkTarget, climbTarget]) fs.writeFileSync(file, pngImage(2, 2));
  const link = path.join(thumbs, "pointing-out.png");
  fs.symlinkSync(linkTarget, link);
  const climbing = `${thumbs}/${path.relative(thumbs, climbTarget)}`;
  const ownThumb = path.join(thumbs, "gone-own.png");
  fs.writeFileSync(ownThumb, pngImage(2, 2));

  const config = await invoke("get_config");
  const byTitle = (title) => config.wallpapers.find((item) => item.title === title);
  const lakeItems = ["lake", "lake copy", "lake copy 2"].map(byTitle);
  const goneItem = byTitle("gone");
  [plainTarget, link, climbing].forEach((thumbnail, i) => (lakeItems[i].thumbnail = thumbnail));
  goneItem.thumbnail = ownThumb;
  const saved = await invoke("save_config", { config });
  const savedThumb = (id) => saved.wallpapers.find((item) => item.id === id).thumbnail;
  assert.deepEqual(
    lakeItems.map((item) => savedThumb(item.id)),
    [plainTarget, link, climbing],
  );
  fs.rmSync(goneItem.path);

  const before = listing(outside);
  await session.execute(`localStorage.setItem("lumiframe.locale.v1", "zh");`);
  await reloadApp();
  const ids = [...lakeItems, goneItem].map((item) => item.id);
  await waitFor(
    async () => {
      const cards = await cardIds();
      return ids.every((id) => cards.includes(id));
    },
    { what: "the four cards" },
  );

  await session.click("[data-action='library-health']");
  await waitFor(() => shown(".modal-health [data-section='duplicates']"), { what: "the health report" });
  assert.equal(await text(".modal-health [data-section='missing'] h3"), "文件已丢失（1）");
  assert.equal(await text(".modal-health .health-entry__path"), goneItem.path);
  assert.equal(await text(".modal-health [data-section='duplicates'] h3"), "重复的壁纸（1 组）");
  const group = await session.execute(`const group = document.querySelector(".health-group");
    return { keep: group.dataset.keepId, others: group.querySelector(".health-group__others").textContent };`);
  assert.ok(lakeItems.some((item) => item.id === group.keep));
  assert.equal(group.others.split("、").length, 2);

  await session.click(".modal-health [data-action='remove-missing']");
  await waitFor(async () => (await text(".shell-toast")) === "已从壁纸库移除 1 个条目", { what: "the first removal" });
  await session.click(".modal-health [data-action='remove-all-duplicates']");
  await waitFor(async () => (await text(".shell-toast")) === "已从壁纸库移除 2 个条目", { what: "the second removal" });
  assert.equal(await shown(".modal-health .health-status--clean"), true);
  await session.click(".modal-health [data-action='health-close']");

  const removed = ids.filter((id) => id !== group.keep);
  const stored = JSON.parse(fs.readFileSync(path.join(sandbox.data, "Lumiframe", "config.json"), "utf8"));
  const storedIds = stored.wallpapers.map((item) => item.id);
  assert.ok(storedIds.includes(group.keep));
  for (const id of removed) assert.ok(!storedIds.includes(id), `${id} left config.json`);
  await waitFor(async () => (await cardIds()).every((id) => !removed.includes(id)), {
    what: "the grid without the removed cards",
  });
  assert.ok((await cardIds()).includes(group.keep));

  // Nothing outside the library was deleted or touched, and the media copies stay on disk.
  assert.deepEqual(listing(outside), before);
  assert.ok(fs.lstatSync(link).isSymbolicLink(), "the link in the thumbnail folder is not followed");
  for (const item of lakeItems) assert.ok(fs.existsSync(item.path), `${item.path} stays`);
  assert.equal(fs.existsSync(ownThumb), false, "the program's own thumbnail of a removed item is deleted");
});
