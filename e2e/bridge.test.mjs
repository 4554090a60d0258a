import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { pngImage } from "./lib/media.mjs";
import { makeSandbox } from "./lib/sandbox.mjs";
import { servePage } from "./lib/page_server.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("bridge");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

// Runs `body` (the text of an async function) inside a sandboxed iframe of the main page, as
// web-page wallpapers are shown, and returns what it posts back.
// Runs a script in a sandboxed frame showing a local HTML file, as local web wallpapers are
// shown; resolves with what the script posts back.
function inSandboxedFrame(body) {
  const page = path.join(sandbox.files, `frame-${Date.now()}.html`);
  fs.writeFileSync(
    page,
    "<!doctype html><script>(async () => {" +
      body +
      "})().then(" +
      "(r) => parent.postMessage(r, '*'), (e) => parent.postMessage('threw ' + e, '*'));</script>",
  );
  return session.execute(
    `const url = arguments[0];
     return new Promise((resolve) => {
       const frame = document.createElement("iframe");
       frame.sandbox = "allow-scripts";
       const onMessage = (event) => {
         if (event.source !== frame.contentWindow) return;
         window.removeEventListener("message", onMessage);
         frame.remove();
         resolve(event.data);
       };
       window.addEventListener("message", onMessage);
       frame.src = url;
       document.body.appendChild(frame);
     });`,
    "asset://localhost/" + encodeURIComponent(page),
  );
}

const TRY_IPC = `
  return fetch("ipc://localhost/get_config", { method: "POST", body: "{}",
      headers: { "Content-Type": "application/json" } })
    .then((r) => "answered " + r.status, (e) => "failed: " + e.message);`;

test("an unknown command is rejected with its name", async () => {
  const outcome = await session.execute(
    `const settle = (name) => window.__LF_HOST__.invoke(name, { text: "壁纸" }).then(
       (value) => ({ resolved: value }), (error) => ({ rejected: error }));
     return [await settle("nope"), await settle("壁纸 #1/?")];`,
  );
  assert.deepEqual(outcome, [{ rejected: "Command nope not found" }, { rejected: "Command 壁纸 #1/? not found" }]);
});

test("the host object is frozen and offers the documented members", async () => {
  const shape = await session.execute(
    `const host = window.__LF_HOST__;
     host.invoke = null;
     return { frozen: Object.isFrozen(host), invoke: typeof host.invoke,
              members: Object.keys(host).sort(), dialog: Object.keys(host.dialog).sort(),
              kept: window.__LF_HOST__ === host };`,
  );
  assert.deepEqual(shape, {
    frozen: true,
    invoke: "function",
    members: ["closeWindow", "convertFileSrc", "dialog", "invoke", "listen"],
    dialog: ["ask", "confirm", "message", "open", "save"],
    kept: true,
  });
});

test("our own page without the launch secret is refused", async () => {
  assert.equal(await session.execute(TRY_IPC), "failed: Load failed");
});

test("a sandboxed iframe gets no host object and cannot call commands", async () => {
  const seen = await inSandboxedFrame(`
    let parentHost;
    try { parentHost = typeof parent.__LF_HOST__; } catch (e) { parentHost = "blocked"; }
    ${TRY_IPC.replace("return ", "const ipc = await ")}
    return { own: typeof window.__LF_HOST__, parentHost, ipc };`);
  assert.deepEqual(seen, { own: "undefined", parentHost: "blocked", ipc: "failed: Load failed" });
});

test("a page of another origin gets no host object and cannot call commands", async () => {
  const imagePath = path.join(sandbox.files, "private.png");
  fs.writeFileSync(imagePath, pngImage(2, 2));
  // Our windows never show another origin's page on top (the navigation is refused), so the
  // foreign page runs where such pages do: in a frame of ours.
  const page = await servePage(
    `<!doctype html><title>elsewhere</title><script>(async () => {
       const ipc = await fetch("ipc://localhost/get_config", { method: "POST", body: "{}",
           headers: { "Content-Type": "application/json" } })
         .then((r) => "answered " + r.status, (e) => "failed: " + e.message);
       const asset = await fetch("asset://localhost/" + encodeURIComponent("/etc/hostname"))
         .then((r) => "read " + r.status, (e) => "failed: " + e.message);
       const image = await new Promise((resolve) => {
         const img = new Image();
         img.onload = () => resolve("loaded");
         img.onerror = () => resolve("refused");
         img.src = "asset://localhost/" + encodeURIComponent(${JSON.stringify(imagePath)});
       });
       let parentHost;
       try { parentHost = typeof parent.__LF_HOST__; } catch (e) { parentHost = "blocked"; }
       parent.postMessage({ origin: location.origin, host: typeof window.__LF_HOST__, parentHost,
                            ipc, asset, image }, "*");
     })();</script>`,
  );
  try {
    await session.navigate(page.url);
    assert.match(await session.url(), /^lf:\/\/localhost\//, "the window stays on our page");

    const seen = await session.execute(
      `return new Promise((resolve) => {
         const frame = document.createElement("iframe");
         window.addEventListener("message", (event) => {
           if (event.source === frame.contentWindow) { frame.remove(); resolve(event.data); }
         });
         frame.src = arguments[0];
         document.body.appendChild(frame);
       });`,
      page.url,
    );
    assert.equal(seen.origin, new URL(page.url).origin);
    assert.equal(seen.host, "undefined");
    assert.equal(seen.parentHost, "blocked");
    assert.match(seen.ipc, /^failed: /);
    assert.match(seen.asset, /^failed: /);
    assert.equal(seen.image, "refused");
  } finally {
    await page.close();
  }
});

test("listen hands events to handlers until they unlisten", async () => {
  const seen = await session.execute(
    `const got = [];
     const unlisten = await window.__LF_HOST__.listen("lf://test", (e) => got.push(e));
     window.__LF_EMIT__("lf://test", { n: 1 });
     window.__LF_EMIT__("lf://other", { n: 2 });
     unlisten();
     window.__LF_EMIT__("lf://test", { n: 3 });
     return got;`,
  );
  assert.deepEqual(seen, [{ event: "lf://test", payload: { n: 1 } }]);
});

test("get_config returns the default config with the ten built-ins", async () => {
  const config = await session.execute(`return window.__LF_HOST__.invoke("get_config", {});`);
  assert.equal(config.version, 3);
  const builtins = config.wallpapers.filter((w) => w.builtin);
  assert.equal(builtins.length, 10);
  assert.ok(builtins.every((w) => w.id.startsWith("builtin-")));
  for (const item of builtins) {
    assert.ok(item.path.endsWith(".lfp"), item.path);
    assert.ok(fs.existsSync(item.path), `${item.path} was written`);
  }
});
