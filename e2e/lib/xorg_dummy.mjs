// Debian's Xorg with the dummy video driver: the one local X server that gives GDK two
// monitors (Xvfb always reports one). The server gets a config file in a temporary folder and
// a free display number; the second output is switched on with xrandr.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { waitFor } from "./sandbox.mjs";

const DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

function onPath(tool) {
  return (process.env.PATH || "")
    .split(":")
    .some((dir) => dir && fs.existsSync(path.join(dir, tool)));
}

// Why the dummy server cannot run here, or null when it can.
export function dummyXorgMissing() {
  if (!onPath("Xorg")) return "Xorg is not installed (xserver-xorg-core)";
  if (!fs.existsSync(DUMMY_DRIVER)) return "the Xorg dummy driver is missing (xserver-xorg-video-dummy)";
  if (!onPath("xrandr")) return "xrandr is not installed (x11-xserver-utils)";
  return null;
}

function config(width, height) {
  return `Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection

Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection

Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual ${width * 2} ${height}
  EndSubSection
EndSection
`;
}

function freeDisplay(from) {
  for (let n = from; n < from + 200; n++) {
    if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
  }
  throw new Error("no free X display number");
}

function xrandr(display, args = []) {
  return execFileSync("xrandr", args, {
    encoding: "utf8",
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "pipe"],
  });
}

// The server's output names in xrandr's order (DUMMY0, DUMMY1, … on this driver).
function outputNames(display) {
  return [...xrandr(display).matchAll(/^(\S+) (?:connected|disconnected)/gm)].map((m) => m[1]);
}

function stopped(child) {
  return child.exitCode !== null || child.signalCode !== null;
}

async function startOn(number, folder, { width, height }) {
  const display = `:${number}`;
  const log = path.join(folder, `xorg-${number}.log`);
  const server = spawn(
    "Xorg",
    [display, "-config", path.join(folder, "xorg.conf"), "-noreset", "-nolisten", "tcp", "-logfile", log],
    { stdio: "ignore" },
  );
  const stop = async () => {
    if (stopped(server)) return;
    const ended = new Promise((resolve) => server.once("exit", resolve));
    server.kill("SIGTERM");
    const timer = setTimeout(() => server.kill("SIGKILL"), 5000);
    await ended;
    clearTimeout(timer);
  };
  try {
    await waitFor(
      () => {
        if (stopped(server)) throw new Error(`Xorg ${display} exited`);
        xrandr(display);
        return true;
      },
      { timeoutMs: 15000, what: `Xorg on ${display}` },
    );
  } catch (error) {
    await stop();
    const tail = fs.existsSync(log) ? fs.readFileSync(log, "utf8").split("\n").slice(-15).join("\n") : "";
    throw new Error(`${error.message}\n${tail}`);
  }
  try {
    const [first, second] = outputNames(display);
    if (!second) throw new Error(`Xorg ${display} has only the output ${first}`);
    const mode = `${width}x${height}`;
    xrandr(display, ["--addmode", second, mode]);
    xrandr(display, ["--output", first, "--mode", mode, "--pos", "0x0"]);
    xrandr(display, ["--output", second, "--mode", mode, "--right-of", first]);
    const monitors = xrandr(display, ["--listmonitors"]);
    if (!/^Monitors: 2$/m.test(monitors)) throw new Error(`xrandr did not give two monitors:\n${monitors}`);
    return { display, outputs: [first, second], log, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

// Starts the server with two side-by-side outputs of `width` x `height`; resolves with
// { display, outputs, log, stop() }. The config folder goes when the server is stopped.
export async function startDummyXorg({ width = 1600, height = 1200, firstDisplay = 200 } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lf-xorg-"));
  fs.writeFileSync(path.join(folder, "xorg.conf"), config(width, height));
  let lastError;
  // Another server may take the number between the check and the start: try the next one.
  for (let attempt = 0, from = firstDisplay; attempt < 3; attempt++) {
    const number = freeDisplay(from);
    from = number + 1;
    try {
      const server = await startOn(number, folder, { width, height });
      const stop = server.stop;
      server.stop = async () => {
        await stop();
        fs.rmSync(folder, { recursive: true, force: true });
      };
      return server;
    } catch (error) {
      lastError = error;
    }
  }
  fs.rmSync(folder, { recursive: true, force: true });
  throw lastError;
}
