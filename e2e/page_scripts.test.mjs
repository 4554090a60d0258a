import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { servePage } from "./lib/page_server.mjs";
import { assignEverywhere, invoker } from "./lib/playback.mjs";
import { isMapped, property, windowsOf } from "./lib/x11.mjs";

let sandbox;
let session;
let openedLog;

// Makes a recording program the user's default handler for web, mail and phone links.
function installFakeBrowser() {
  openedLog = path.join(sandbox.root, "opened.txt");
  const recorder = path.join(sandbox.bin, "record-url");
  fs.writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`, { mode: 0o755 });
  const applications = path.join(sandbox.data, "applications");
  fs.mkdirSync(applications, { recursive: true });
  const schemes = ["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}`);
  fs.writeFileSync(
    path.join(applications, "lf-test-browser.desktop"),
    "[Desktop Entry]\nType=Application\nName=Test Browser\n" + `Exec=${recorder} %u\nMimeType=${schemes.join(";")};\n`,
  );
  fs.writeFileSync(
    path.join(sandbox.config, "mimeapps.list"),
    "[Default Applications]\n" + schemes.map((s) => `${s}=lf-test-browser.desktop\n`).join(""),
  );
}

const opened = () => (fs.existsSync(openedLog) ? fs.readFileSync(openedLog, "utf8") : "");

const mainWindow = () => windowsOf(sandbox.pids()).find((w) => w.title === "Lumiframe" && w.width === 1240);

before(async () => {
  sandbox = makeSandbox("scripts");
  installFakeBrowser();
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("external links open with the system handler, others stay in the page", async () => {
  await session.execute(
    `const add = (id, href, target, prevent) => {
       const a = document.createElement("a");
       a.id = id; a.href = href; a.textContent = id;
       if (target) a.target = target;
       if (prevent) a.addEventListener("click", (e) => e.preventDefault());
       a.style.display = "block";
       document.body.appendChild(a);
     };
     add("handled", "https://example.com/handled", "_blank", true);
     add("local", "lf://localhost/other.html", "_blank", false);
     add("web", "https://example.com/a?b=1#c", "_blank", false);`,
  );
  await session.click("#handled");
  await session.click("#local");
  await session.click("#web");
  await waitFor(() => opened().includes("example.com/a"), {
    what: "the opened link",
  });
  assert.equal(opened(), "https://example.com/a?b=1#c\n");
  assert.match(await session.url(), /^lf:\/\/localhost\//, "the page did not navigate");
});

test("the main window never leaves our pages, and events reach only them", async () => {
  const foreign = await servePage(
    `<script>fetch(location.href, { method: "POST", body: "loaded " + location.href });</script>`,
  );
  const invoke = invoker(session);
  try {
    await assignEverywhere(invoke, "builtin-aurora");
    await session.execute(
      `window.__lfEvents = [];
       window.__LF_HOST__.listen("lf://wallpaper-state", (e) => window.__lfEvents.push(e.payload));
       const a = document.createElement("a");
       a.id = "plain"; a.href = arguments[0] + "plain"; a.textContent = "plain";
       a.style.display = "block";
       const leave = document.createElement("a");
       leave.id = "file"; leave.href = "file:///etc/hostname"; leave.textContent = "file";
       leave.style.display = "block";
       const box = document.createElement("div");
       box.style.cssText = "position:fixed;top:0;left:0;z-index:99999;background:#fff;padding:8px";
       box.append(a, leave);
       document.body.append(box);`,
      foreign.url,
    );
    await session.click("#plain");
    await session.click("#file");
    // What no link script catches: the page itself sent away.
    await session.execute(`location.href = arguments[0] + "scripted";`, foreign.url);
    await waitFor(() => opened().includes(`${foreign.url}scripted`), {
      what: "the scripted address opened outside",
    });
    assert.match(opened(), new RegExp(`^${foreign.url}plain\n`, "m"));
    assert.match(await session.url(), /^lf:\/\/localhost\//, "the window stayed on our page");
    assert.deepEqual(foreign.posts, [], "no foreign page ever loaded in the window");

    await invoke("engine_pause", { paused: true });
    await waitFor(() => session.execute(`return window.__lfEvents.some((s) => s.paused);`), {
      what: "the next event in our page",
    });
  } finally {
    await invoke("engine_pause", { paused: false }).catch(() => {});
    await foreign.close();
  }
});

test("closeWindow hides the main window and a second launch shows it again", async () => {
  const main = await waitFor(mainWindow, { what: "the main window" });
  assert.ok(isMapped(main.id));
  await session.execute(`return window.__LF_HOST__.closeWindow();`);
  await waitFor(() => !isMapped(main.id), { what: "the main window to hide" });
  assert.ok(sandbox.pids().length > 0, "closing never ends the program");

  const second = await launch(sandbox, []);
  assert.equal(second.code, 0, second.stderr);
  await waitFor(() => isMapped(main.id), {
    what: "the main window to come back",
  });
});

test("alert returns at once; confirm gives a promise and shows a native dialog", async () => {
  const seen = await session.execute(
    `const alerted = window.alert("提示");
     const answer = window.confirm("确定？");
     return { alerted: alerted === undefined, promise: typeof answer.then === "function" };`,
  );
  assert.deepEqual(seen, { alerted: true, promise: true });
  const dialogs = await waitFor(
    () => {
      const found = windowsOf(sandbox.pids()).filter(
        (w) => isMapped(w.id) && /_NET_WM_WINDOW_TYPE_DIALOG/.test(property(w.id, "_NET_WM_WINDOW_TYPE") ?? ""),
      );
      return found.length >= 2 ? found : null;
    },
    { what: "the two native dialogs" },
  );
  assert.equal(dialogs.length, 2);
});
