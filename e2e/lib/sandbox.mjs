// A private world for one program under test: its own HOME, XDG folders and a copy of the
// executable in a temporary folder (the default library folder sits beside the executable).
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const repoRoot = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

export function executablePath() {
  return process.env.LUMIFRAME_EXE || path.join(repoRoot, "build/app/lumiframe");
}

export function artifactsDir() {
  const dir = process.env.LUMIFRAME_E2E_ARTIFACTS || path.join(repoRoot, "build/e2e-artifacts");
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

function processes(matches) {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      if (matches(entry)) found.push(Number(entry));
    } catch {}
  }
  return found;
}

export function makeSandbox(name) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), `lf-e2e-${name}-`));
  const dirs = {
    root,
    home: path.join(root, "home"),
    runtime: path.join(root, "runtime"),
    data: path.join(root, "data"),
    config: path.join(root, "config"),
    cache: path.join(root, "cache"),
    bin: path.join(root, "bin"),
    files: path.join(root, "files"),
    tmp: path.join(root, "tmp"),
  };
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true });
  fs.chmodSync(dirs.runtime, 0o700);
  const exe = path.join(dirs.bin, "lumiframe");
  fs.copyFileSync(executablePath(), exe);
  fs.chmodSync(exe, 0o755);

  const env = {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS,
    HOME: dirs.home,
    XDG_RUNTIME_DIR: dirs.runtime,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    TMPDIR: dirs.tmp,
    LANG: "C.UTF-8",
    GTK_A11Y: "none",
    NO_AT_BRIDGE: "1",
  };
  for (const key of Object.keys(env)) if (env[key] === undefined) delete env[key];

  return {
    ...dirs,
    exe,
    env,
    socketPath: path.join(dirs.runtime, "cn_oxta_lumiframe_si.sock"),
    // Processes running this sandbox's copy of the executable.
    pids() {
      return processes((pid) => fs.readlinkSync(`/proc/${pid}/exe`) === exe);
    },
    // Every process started with this sandbox's environment: the program, WebKit's helper
    // processes and the WebDriver.
    allPids() {
      const marker = `XDG_RUNTIME_DIR=${dirs.runtime}\0`;
      return processes((pid) => fs.readFileSync(`/proc/${pid}/environ`, "latin1").includes(marker));
    },
    killAll() {
      for (const pid of this.allPids()) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {}
      }
    },
    // Ends the sandbox's programs and removes its files (WebKit's helper processes may still
    // be writing into the cache for a moment).
    async remove() {
      this.killAll();
      await waitFor(() => this.allPids().length === 0, {
        timeoutMs: 5000,
        what: "the programs to end",
      });
      fs.rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    },
  };
}

// Starts the sandbox's program directly; resolves with its exit code, or null on time-out (the
// process is then killed).
export function launch(sandbox, args, { env = sandbox.env, timeoutMs = 15000 } = {}) {
  return new Promise((resolve) => {
    const child = spawn(sandbox.exe, args, { env, stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const started = Date.now();
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      resolve({ code: null, stderr, ms: Date.now() - started });
    }, timeoutMs);
    child.on("exit", (code) => {
      clearTimeout(timer);
      resolve({ code, stderr, ms: Date.now() - started });
    });
  });
}

export async function waitFor(probe, { timeoutMs = 10000, intervalMs = 100, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await new Promise((r) => setTimeout(r, intervalMs));
  }
}
