import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("focus");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

const invoke = (command, args = {}) =>
  session.execute(`return window.__LF_HOST__.invoke(arguments[0], arguments[1]);`, command, args);
const text = (css) => session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, css);

// What the wallpapers show and whether they are paused, as the engine reports it.
async function wallpaperState() {
  const status = await invoke("engine_status");
  const monitors = await invoke("list_monitors");
  const surfaces = [];
  for (const monitor of monitors) surfaces.push(await invoke("get_wallpaper_surface", { monitorId: monitor.id }));
  return {
    config: fs.readFileSync(path.join(sandbox.data, "Lumiframe", "config.json"), "utf8"),
    paused: status?.paused,
    pausedUntilMs: status?.pausedUntilMs ?? null,
    monitors: status?.monitors,
    surfaces,
  };
}

test("a five-minute break on a fast clock ends with the chime and leaves the wallpapers as they were", async () => {
  await invoke("ensure_engine");
  const config = await invoke("get_config");
  config.assignments = [{ monitorId: "DISPLAY-1", wallpaperId: "builtin-clouds", fit: "cover" }];
  await invoke("save_config", { config });
  await waitFor(async () => (await invoke("engine_status"))?.monitors?.[0]?.wallpaperId === "builtin-clouds", {
    what: "the assigned wallpaper playing",
  });
  await session.reload();
  const before = await wallpaperState();
  assert.equal(before.paused, false);
  assert.notEqual(before.surfaces[0], null);

  await session.click("[data-view='focus']");
  await waitFor(async () => (await text(".focus-timer__digits")) === "25:00", { what: "the focus timer" });
  // The page's one-second timers run 200 times faster, and the chime's tones are written down.
  await session.execute(`
    const realSetInterval = window.setInterval.bind(window);
    window.__lfRestoreInterval = () => (window.setInterval = realSetInterval);
    window.setInterval = (fn, ms, ...rest) => realSetInterval(fn, ms === 1000 ? 5 : ms, ...rest);
    window.__tones = [];
    const Real = window.AudioContext ?? window.webkitAudioContext;
    window.AudioContext = class extends Real {
      createOscillator() {
        const oscillator = super.createOscillator();
        const start = oscillator.start.bind(oscillator);
        oscillator.start = (at) => { window.__tones.push(Math.round(oscillator.frequency.value * 100) / 100); start(at); };
        return oscillator;
      }
    };`);
  await session.click("[data-focus-minutes='5']");
  assert.equal(await text(".focus-timer__digits"), "05:00");
  await session.click("[data-action='focus-toggle']");
  await waitFor(async () => (await text(".shell-toast")) === "专注时间到！休息一下眼睛吧", {
    timeoutMs: 20000,
    what: "the end of the break",
  });
  await session.execute(`window.__lfRestoreInterval();`);
  assert.equal(await text(".focus-timer__digits"), "00:00");
  assert.equal(await text("[data-action='focus-toggle']"), "开始专注");
  assert.deepEqual(await session.execute(`return window.__tones;`), [523.25, 659.25, 783.99]);

  // The toast sits over the right end of the controls bar until it times out.
  await waitFor(async () => (await text(".shell-toast")) === null, { what: "the toast to go" });
  await session.click("[data-action='focus-fullscreen']");
  await waitFor(async () => (await text("[data-action='focus-fullscreen']")) === "退出屏保", { what: "full screen" });
  await session.click("[data-action='focus-fullscreen']");
  await waitFor(async () => (await text("[data-action='focus-fullscreen']")) === "全屏沉浸屏保", {
    what: "full screen to end",
  });

  assert.deepEqual(await wallpaperState(), before);
});
