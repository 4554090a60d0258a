import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { makeSandbox } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("library-edit");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("a web address imported from the main page is listed by get_config", async () => {
  const seen = await session.execute(
    `const invoke = window.__LF_HOST__.invoke;
     const saved = await invoke("import_web_url", { url: "  https://example.org/live  ", title: null });
     const listed = await invoke("get_config", {});
     const refused = await invoke("import_web_url", { url: "ftp://example.org", title: null })
       .then(() => "accepted", (error) => String(error));
     const item = listed.wallpapers.find((w) => w.kind === "web");
     return { first: saved.wallpapers[0].id === item?.id, path: item?.path, title: item?.title,
              kind: item?.kind, refused };`,
  );
  assert.equal(seen.first, true, "the new item is put first");
  assert.equal(seen.path, "https://example.org/live");
  assert.equal(seen.title, "example.org");
  assert.equal(seen.kind, "web");
  assert.notEqual(seen.refused, "accepted");
});
