import assert from "node:assert/strict";
import fs from "node:fs";
import { after, test } from "node:test";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("in the screensaver role closing the window ends the program cleanly", async () => {
  sandbox = makeSandbox("screensaver");
  session = await startSession(sandbox, ["--screensaver"]);
  assert.ok(fs.existsSync(sandbox.socketPath));
  // The program may end before the driver has the script's answer.
  await session.execute(`window.__LF_HOST__.closeWindow(); return true;`).catch(() => {});
  await waitFor(() => sandbox.pids().length === 0, { what: "the program to end" });
  assert.ok(!fs.existsSync(sandbox.socketPath), "an orderly exit removes the socket file");
});
