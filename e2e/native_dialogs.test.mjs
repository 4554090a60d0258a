import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { cancel, chooseAllIn, chooseFile, saveAs, waitForFileDialog } from "./lib/file_dialog.mjs";
import { artifactsDir, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { cropShot, grabRoot, savePng } from "./lib/screen.mjs";
import { geometry } from "./lib/x11.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("dialogs");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

// Asks the page to show a dialog and returns at once; the answer is read with `answer()`.
async function ask(kind, options) {
  await session.execute(
    `const [kind, options] = arguments;
     window.__answer = undefined;
     window.__LF_HOST__.dialog[kind](options).then(
       (value) => (window.__answer = { value }),
       (error) => (window.__answer = { error: String(error) }));`,
    kind,
    options,
  );
  return waitForFileDialog(() => sandbox.pids(), { title: options.title });
}

function answer() {
  return waitFor(() => session.execute("return window.__answer;"), { what: "the page's answer" });
}

function writeFiles(folder, names) {
  fs.mkdirSync(folder, { recursive: true });
  return names.map((name) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, name);
    return file;
  });
}

test("an open dialog answered with a typed path gives the page that path", async () => {
  const [picked] = writeFiles(path.join(sandbox.files, "one"), ["片段 one.mp4", "片段 one.mp4.old"]);
  const dialog = await ask("open", {
    title: "Pick a clip",
    filters: [{ name: "Videos", extensions: ["mp4"] }],
  });
  savePng(cropShot(grabRoot(), geometry(dialog.id)), path.join(artifactsDir(), "file-chooser-open.png"));
  await chooseFile(dialog, picked);
  assert.deepEqual(await answer(), { value: picked });
});

test("a multiple-choice open dialog gives every file of the chosen folder that its filter shows", async () => {
  const folder = path.join(sandbox.files, "many");
  const files = writeFiles(folder, ["a.png", "b.PNG", "c.png"]);
  writeFiles(folder, ["notes.txt"]);
  const dialog = await ask("open", {
    title: "Pick pictures",
    multiple: true,
    filters: [{ name: "Pictures", extensions: ["png"] }],
    defaultPath: sandbox.files,
  });
  await chooseAllIn(dialog, folder);
  const { value } = await answer();
  assert.deepEqual([...value].sort(), files);
});

test("a cancelled open dialog gives null", async () => {
  const dialog = await ask("open", { title: "Pick nothing" });
  await cancel(dialog);
  assert.deepEqual(await answer(), { value: null });
});

test("a save dialog gives the typed path, and asks before replacing a file", async () => {
  const folder = path.join(sandbox.files, "save");
  const fresh = path.join(folder, "package.lfpkg");
  const [existing] = writeFiles(folder, ["old.lfpkg"]);
  let dialog = await ask("save", { title: "Save package", defaultPath: path.join(folder, "x.lfpkg") });
  savePng(cropShot(grabRoot(), geometry(dialog.id)), path.join(artifactsDir(), "file-chooser-save.png"));
  assert.deepEqual(await saveAs(dialog, fresh), { replaced: false });
  assert.deepEqual(await answer(), { value: fresh });

  dialog = await ask("save", { title: "Replace package" });
  assert.deepEqual(await saveAs(dialog, existing), { replaced: true });
  assert.deepEqual(await answer(), { value: existing });

  dialog = await ask("save", { title: "Keep package" });
  assert.deepEqual(await saveAs(dialog, existing, { replace: false }), { replaced: false });
  assert.deepEqual(await answer(), { value: null });
  assert.equal(fs.readFileSync(existing, "utf8"), "old.lfpkg");
});
