import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { h264Clip, pngImage } from "./lib/media.mjs";
import { makeSandbox } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;
let folder;

before(async () => {
  sandbox = makeSandbox("files");
  folder = path.join(sandbox.files, "my wallpapers #1 ü");
  fs.mkdirSync(folder);
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("convertFileSrc loads an image whose path has a blank, '#' and non-ASCII letters", async () => {
  const image = path.join(folder, "Ångström #2.png");
  fs.writeFileSync(image, pngImage(3, 2));
  const seen = await session.execute(
    `const url = window.__LF_HOST__.convertFileSrc(arguments[0]);
     const img = new Image();
     const loaded = new Promise((ok, fail) => { img.onload = ok; img.onerror = () => fail("error"); });
     img.src = url;
     await loaded;
     return { url, width: img.naturalWidth, height: img.naturalHeight };`,
    image,
  );
  assert.equal(seen.url, "asset://localhost/" + encodeURIComponent(image));
  assert.deepEqual([seen.width, seen.height], [3, 2]);
});

test("our page reads a local file with fetch; a missing one is not found", async () => {
  const notes = path.join(folder, "notes #3 ü.txt");
  fs.writeFileSync(notes, "hello 世界");
  const seen = await session.execute(
    `const host = window.__LF_HOST__;
     const found = await fetch(host.convertFileSrc(arguments[0]));
     const missing = await fetch(host.convertFileSrc(arguments[0] + ".gone"));
     return { status: found.status, text: await found.text(), missing: missing.status };`,
    notes,
  );
  assert.deepEqual(seen, { status: 200, text: "hello 世界", missing: 404 });
});

// The promise's value, or a failure once `ms` have passed; `onLate` runs first.
async function within(promise, ms, onLate) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => {
      onLate();
      fail(new Error(`no answer within ${ms} ms: the program stopped answering`));
    }, ms);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// A reader stuck opening the fifo gets a writer, so a stalled program can go on and end.
function releaseReader(fifo) {
  try {
    fs.closeSync(fs.openSync(fifo, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK));
  } catch {}
}

test("a fifo or a device is not found, and the program goes on answering", async () => {
  const fifo = path.join(folder, "pipe #5 ü.png");
  execFileSync("mkfifo", [fifo]);
  const zero = path.join(folder, "zero #6.png");
  fs.symlinkSync("/dev/zero", zero);
  const seen = session.execute(
    `const host = window.__LF_HOST__;
     const status = async (file) => {
       const abort = new AbortController();
       try {
         const response = await fetch(host.convertFileSrc(file), { signal: abort.signal });
         abort.abort();  // a body without end is never read
         return response.status;
       } catch (e) {
         return "failed: " + e.message;
       }
     };
     const [fifo, zero] = await Promise.all([status(arguments[0]), status(arguments[1])]);
     const config = await host.invoke("get_config", {});
     return { fifo, zero, answered: typeof config.settings === "object" };`,
    fifo,
    zero,
  );
  assert.deepEqual(await within(seen, 10000, () => releaseReader(fifo)), {
    fifo: 404,
    zero: 404,
    answered: true,
  });
});

test("a sandboxed iframe cannot read a local file with fetch", async () => {
  const secret = path.join(folder, "private.txt");
  fs.writeFileSync(secret, "not for frames");
  const url = "asset://localhost/" + encodeURIComponent(secret);
  // The frame shows a local HTML file, as local web wallpapers are shown.
  const page = path.join(folder, "reader.html");
  fs.writeFileSync(
    page,
    "<!doctype html><script>fetch(" + JSON.stringify(url) + ").then((r) => r.text())" +
      ".then((t) => parent.postMessage('read: ' + t, '*'), (e) => parent.postMessage('failed: ' + e.message, '*'));</script>",
  );
  const seen = await session.execute(
    `return new Promise((resolve) => {
       const frame = document.createElement("iframe");
       frame.sandbox = "allow-scripts";
       window.addEventListener("message", (e) => { frame.remove(); resolve(e.data); }, { once: true });
       frame.src = arguments[0];
       document.body.appendChild(frame);
     });`,
    "asset://localhost/" + encodeURIComponent(page),
  );
  assert.equal(seen, "failed: Load failed");
});

test("videos go through file: URLs and play from paths with blanks, '#' and non-ASCII", async () => {
  const clip = path.join(folder, "Été #4.mp4");
  h264Clip(clip, 320, 240);
  const seen = await session.execute(
    `const url = window.__LF_HOST__.convertFileSrc(arguments[0]);
     const video = document.createElement("video");
     video.muted = true;
     // The video track can arrive after the metadata while the page is busy: wait for its size.
     const ready = new Promise((ok, fail) => {
       const sized = () => video.videoWidth > 0 && ok();
       video.onloadedmetadata = sized;
       video.onresize = sized;
       video.onerror = () => fail("media error " + (video.error && video.error.code));
     });
     video.src = url;
     document.body.appendChild(video);
     await ready;
     return { url, width: video.videoWidth, height: video.videoHeight };`,
    clip,
  );
  assert.equal(
    seen.url,
    "file://" + clip.split("/").map(encodeURIComponent).join("/"),
  );
  assert.deepEqual([seen.width, seen.height], [320, 240]);
});
