// X window facts through xwininfo and xprop (x11-utils).
import { execFileSync } from "node:child_process";

function run(tool, args) {
  return execFileSync(tool, args, {
    encoding: "utf8",
    env: process.env,
    stdio: ["ignore", "pipe", "ignore"],
  });
}

// Top-level client windows: [{id, title, width, height}] from the whole tree.
export function listWindows() {
  const windows = [];
  for (const line of run("xwininfo", ["-root", "-tree"]).split("\n")) {
    const match = line.match(/^\s+(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+/);
    if (match) {
      windows.push({ id: match[1], title: match[2], width: +match[3], height: +match[4] });
    }
  }
  return windows;
}

export function property(id, name) {
  const text = run("xprop", ["-id", id, name]);
  const at = text.indexOf("=");
  return at < 0 ? null : text.slice(at + 1).trim();
}

// The whole xprop text of a property, for the ones written over several lines.
export function propertyText(id, name) {
  return run("xprop", ["-id", id, name]);
}

export function windowPid(id) {
  const value = property(id, "_NET_WM_PID");
  return value === null ? null : Number(value);
}

export function isMapped(id) {
  return /Map State: IsViewable/.test(run("xwininfo", ["-id", id]));
}

// Windows of these processes, with their titles and sizes.
export function windowsOf(pids) {
  return listWindows().filter((w) => {
    try {
      return pids.includes(windowPid(w.id));
    } catch {
      return false;
    }
  });
}

// Where a window sits on the root window: {x, y, width, height}.
export function geometry(id) {
  const text = run("xwininfo", ["-id", id]);
  const read = (label) => Number(text.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: read("Absolute upper-left X"),
    y: read("Absolute upper-left Y"),
    width: read("Width"),
    height: read("Height"),
  };
}

// Ids of the root window's children, top-most first (xwininfo lists them in that order).
export function stackingOrder() {
  return [...run("xwininfo", ["-root", "-children"]).matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((m) => m[1]);
}
