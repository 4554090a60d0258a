// The "--engine" role (the autostart launch): the program runs without showing its main
// window until a second launch asks for it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import { after, before, test } from "node:test";
import { launch, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { isMapped, windowsOf } from "./lib/x11.mjs";

// Long enough for the start-up work queued on the main loop to have run.
const SETTLE_MS = 2000;

let sandbox;
let program;
let mapWatcher;
let mapEvents = "";

// Ids of the windows mapped as children of the root window since the watcher started.
function mappedSinceStart() {
  return [...mapEvents.matchAll(/MapNotify event[^\n]*\n\s+event 0x[0-9a-f]+, window (0x[0-9a-f]+)/g)].map(
    (m) => Number.parseInt(m[1], 16),
  );
}

before(async () => {
  sandbox = makeSandbox("engine");
  // Catches a main window that is shown and hidden again between two looks at the tree.
  mapWatcher = spawn("stdbuf", ["-oL", "xev", "-root", "-event", "substructure"], {
    env: sandbox.env,
    stdio: ["ignore", "pipe", "ignore"],
  });
  mapWatcher.stdout.on("data", (chunk) => (mapEvents += chunk));
  await new Promise((r) => setTimeout(r, 300));
  let stderr = "";
  program = spawn(sandbox.exe, ["--engine"], { env: sandbox.env, stdio: ["ignore", "ignore", "pipe"] });
  program.stderr.on("data", (chunk) => (stderr += chunk));
  program.on("exit", (code) => {
    if (code !== null) program.exitedWith = { code, stderr };
  });
});

after(async () => {
  mapWatcher?.kill("SIGKILL");
  await sandbox?.remove();
});

const mainWindows = () => windowsOf(sandbox.pids()).filter((w) => w.title === "Lumiframe");

test("the engine role starts with its main window unmapped", async () => {
  const [main] = await waitFor(
    () => {
      if (program.exitedWith) throw new Error(`exited: ${JSON.stringify(program.exitedWith)}`);
      const found = mainWindows();
      return found.length > 0 && fs.existsSync(sandbox.socketPath) && found;
    },
    { what: "the main window and the instance socket" },
  );
  await new Promise((r) => setTimeout(r, SETTLE_MS));
  assert.equal(program.exitedWith, undefined, "still running");
  assert.deepEqual(
    mainWindows().filter((w) => isMapped(w.id)),
    [],
    "no mapped window titled Lumiframe",
  );
  assert.ok(
    !mappedSinceStart().includes(Number.parseInt(main.id, 16)),
    `the main window ${main.id} was mapped during start-up (windows mapped: ${mappedSinceStart().map((id) => id.toString(16))})`,
  );
});

test("a second launch hands over and shows the main window", async () => {
  const second = await launch(sandbox, []);
  assert.equal(second.code, 0, second.stderr);
  assert.equal(sandbox.pids().length, 1, "the first instance stays alone");
  await waitFor(() => mainWindows().some((w) => isMapped(w.id)), {
    what: "the main window to be mapped",
  });
});
