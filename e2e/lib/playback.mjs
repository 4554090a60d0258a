// What the wallpaper tests share: commands over the main page's bridge, the windows of the
// program under test, and screen pictures judged per monitor rectangle.
import path from "node:path";
import { artifactsDir, waitFor } from "./sandbox.mjs";
import { changedShare, colourCount, colourShare, grabRoot, savePng } from "./screen.mjs";
import { isMapped, windowsOf } from "./x11.mjs";

// A command's reply; a rejection becomes an error carrying the command's error text.
export const invoker = (session) => async (command, args = {}) => {
  const outcome = await session.execute(
    `return window.__LF_HOST__.invoke(arguments[0], arguments[1]).then(
       (value) => ({ value }), (error) => ({ error: String(error) }));`,
    command,
    args,
  );
  if ("error" in outcome) throw new Error(`${command}: ${outcome.error}`);
  return outcome.value;
};

// Saves the configuration with one assignment of `wallpaperId` to every monitor.
export async function assignEverywhere(invoke, wallpaperId) {
  const config = await invoke("get_config");
  config.assignments = [{ monitorId: "*", wallpaperId, fit: "cover" }];
  return invoke("save_config", { config });
}

export function mappedWallpaperWindows(sandbox) {
  return windowsOf(sandbox.pids())
    .filter((w) => w.title.startsWith("Lumiframe Wallpaper ") && isMapped(w.id))
    .sort((a, b) => a.title.localeCompare(b.title));
}

export function waitForWallpaperWindows(sandbox, count) {
  return waitFor(
    () => {
      const found = mappedWallpaperWindows(sandbox);
      return found.length === count && found;
    },
    { timeoutMs: 15000, what: `${count} mapped wallpaper window(s)` },
  );
}

// The shown main window ({id, title, width, height}), or undefined.
export function mainWindow(sandbox) {
  return windowsOf(sandbox.pids()).find(
    (w) => w.title === "Lumiframe" && w.width > 100 && isMapped(w.id),
  );
}

export function monitorRects(monitors) {
  return monitors.map(({ x, y, w, h }) => ({ x, y, width: w, height: h }));
}

let shotNumber = 0;

// A picture of the whole screen, kept among the test artefacts as `name`-N.png.
export function screenshot(name) {
  const shot = grabRoot();
  savePng(shot, path.join(artifactsDir(), `${name}-${++shotNumber}.png`));
  return shot;
}

const MIN_COLOURS = 32;
const MIN_CHANGED = 0.005;

// Waits until every rectangle shows a picture (not one flat colour) that changes between two
// pictures taken `gapMs` apart. Resolves with the last two pictures.
export async function waitForMovingPicture(name, rects, holes, { gapMs = 1000, timeoutMs = 30000 } = {}) {
  let earlier = screenshot(name);
  let report = "";
  return waitFor(
    async () => {
      await new Promise((r) => setTimeout(r, gapMs));
      const later = screenshot(name);
      const verdicts = rects.map((rect) => ({
        colours: colourCount(later, rect, holes),
        changed: changedShare(earlier, later, rect, holes),
      }));
      report = JSON.stringify(verdicts);
      const pair = [earlier, later];
      earlier = later;
      return verdicts.every((v) => v.colours >= MIN_COLOURS && v.changed >= MIN_CHANGED) && pair;
    },
    { timeoutMs, intervalMs: 0, what: `a moving picture on ${JSON.stringify(rects)}` },
  ).catch((error) => {
    throw new Error(`${error.message}; last per-rectangle verdicts ${report}`);
  });
}

// The share of each rectangle showing the colour [r, g, b].
export function colourShares(shot, rects, colour, holes, tolerance) {
  return rects.map((rect) => colourShare(shot, rect, colour, holes, tolerance));
}

// A page that fills its window with `colour` (a CSS colour) and posts to where it came from,
// four times a second, its visibility and how many animation frames it has seen.
export function reportingPage(colour) {
  return `<!doctype html><html><head><meta charset="utf-8"><title>reporter</title></head>
<body style="margin:0;height:100vh;background:${colour}"><script>
const id = Math.random().toString(36).slice(2);
let frames = 0;
const tick = () => { frames++; requestAnimationFrame(tick); };
requestAnimationFrame(tick);
setInterval(() => {
  const report = { id, frames, visibility: document.visibilityState, at: Date.now() };
  fetch("/report", { method: "POST", mode: "no-cors", body: JSON.stringify(report) }).catch(() => {});
}, 250);
</script></body></html>`;
}

// The reports of each page that posted, by its id: [{frames, visibility, at}] oldest first.
export function reportsByPage(posts) {
  const pages = new Map();
  for (const text of posts) {
    let report;
    try {
      report = JSON.parse(text);
    } catch {
      continue;
    }
    if (!pages.has(report.id)) pages.set(report.id, []);
    pages.get(report.id).push(report);
  }
  return pages;
}

// Pages that are visible now and saw at least `minFrames` more animation frames over at least
// a second of reports since they last were not visible.
export function animatingPages(posts, minFrames = 10) {
  return [...reportsByPage(posts).values()].filter((reports) => {
    const visible = reports.slice(reports.findLastIndex((r) => r.visibility !== "visible") + 1);
    const first = visible[0];
    return first && visible.some((r) => r.at - first.at >= 1000 && r.frames - first.frames >= minFrames);
  });
}

export { changedShare, colourCount };
