// The wallpaper engine on two monitors side by side: Xorg with the dummy driver, not the
// suite's Xvfb (which only ever has one monitor).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { waitFor } from "./lib/sandbox.mjs";
import { geometry, isMapped, property, windowsOf } from "./lib/x11.mjs";
import { startOnDummyMonitors } from "./lib/dummy_monitors.mjs";
import { dummyXorgMissing } from "./lib/xorg_dummy.mjs";

const STATE_EVENT = "lf://wallpaper-state";
const MONITORS = [
  { id: "DISPLAY-1", x: 0, y: 0, w: 1600, h: 1200 },
  { id: "DISPLAY-2", x: 1600, y: 0, w: 1600, h: 1200 },
];

const missing = dummyXorgMissing();

describe("two dummy monitors", { skip: missing ?? false }, () => {
  let xorg;
  let sandbox;
  let session;
  let program;

  before(async () => {
    program = await startOnDummyMonitors("monitors");
    ({ xorg, sandbox, session } = program);
    // Recorded from the start, before anything asks for wallpapers.
    await session.execute(
      `window.__lfStates = [];
       return window.__LF_HOST__.listen(arguments[0], (event) => {
         window.__lfStates.push(typeof event.payload === "string" ? JSON.parse(event.payload)
                                                                  : event.payload);
       }).then(() => true);`,
      STATE_EVENT,
    );
  });

  after(() => program?.stop());

  const invoke = (command, args = {}) =>
    session.execute("return window.__LF_HOST__.invoke(arguments[0], arguments[1]);", command, args);
  const states = () => session.execute("return window.__lfStates;");
  const wallpaperWindows = () =>
    windowsOf(sandbox.pids())
      .filter((w) => w.title.startsWith("Lumiframe Wallpaper ") && isMapped(w.id))
      .sort((a, b) => a.title.localeCompare(b.title));

  async function saveAssignedConfig() {
    const config = await invoke("get_config");
    config.assignments = [{ monitorId: "*", wallpaperId: "builtin-aurora", fit: "cover" }];
    return invoke("save_config", { config });
  }

  test("list_monitors reports both outputs with their rectangles", async () => {
    const monitors = await invoke("list_monitors");
    assert.deepEqual(
      monitors.map(({ id, x, y, w, h }) => ({ id, x, y, w, h })),
      MONITORS,
    );
    assert.deepEqual(
      monitors.map((m) => m.name),
      xorg.outputs,
    );
  });

  test("no wallpaper window and no surface event before anything is assigned", async () => {
    assert.deepEqual(wallpaperWindows(), []);
    assert.deepEqual(await states(), []);
  });

  test("saving an assignment for every monitor opens one desktop window on each", async () => {
    const saved = await saveAssignedConfig();
    assert.equal(saved.assignments.length, 1);
    const windows = await waitFor(
      () => {
        const found = wallpaperWindows();
        return found.length === 2 && found;
      },
      { timeoutMs: 15000, what: "two mapped wallpaper windows" },
    );
    assert.deepEqual(
      windows.map((w) => w.title),
      ["Lumiframe Wallpaper 1", "Lumiframe Wallpaper 2"],
    );
    for (const [i, window] of windows.entries()) {
      assert.match(property(window.id, "_NET_WM_WINDOW_TYPE"), /_NET_WM_WINDOW_TYPE_DESKTOP/);
      const { x, y, w, h } = MONITORS[i];
      await waitFor(
        () => {
          const g = geometry(window.id);
          return g.x === x && g.y === y && g.width === w && g.height === h;
        },
        { what: `${window.title} at ${x},${y} ${w}x${h} (is ${JSON.stringify(geometry(window.id))})` },
      );
    }
  });

  test("each monitor's surface state reaches the main page once", async () => {
    const received = await waitFor(
      async () => {
        const all = await states();
        return all.length >= 2 && all;
      },
      { what: "two surface events" },
    );
    assert.equal(received.length, 2, JSON.stringify(received));
    const byMonitor = Object.fromEntries(received.map((s) => [s.monitorId, s]));
    assert.deepEqual(Object.keys(byMonitor).sort(), ["DISPLAY-1", "DISPLAY-2"]);
    for (const { id, x, y, w, h } of MONITORS) {
      const state = byMonitor[id];
      assert.equal(state.item?.id, "builtin-aurora", id);
      assert.equal(state.fit, "cover", id);
      assert.equal(state.layout, "clone", id);
      assert.equal(state.paused, false, id);
      assert.deepEqual(state.monitorRect, [x, y, w, h], id);
      assert.deepEqual(state.spanBounds, [0, 0, 3200, 1200], id);
    }
    // Only the first monitor may play sound.
    assert.equal(byMonitor["DISPLAY-2"].muted, true);
  });

  test("an identical save sends no event; a timed pause is reported and sent", async () => {
    await saveAssignedConfig();
    const before = Date.now();
    assert.equal(await invoke("engine_pause", { paused: true, minutes: 30 }), true);
    const status = await waitFor(
      async () => {
        const s = await invoke("engine_status");
        return s.paused && s;
      },
      { what: "a paused engine status" },
    );
    const after = Date.now();
    const thirtyMinutes = 30 * 60 * 1000;
    assert.ok(
      status.pausedUntilMs >= before + thirtyMinutes - 1000 && status.pausedUntilMs <= after + thirtyMinutes + 1000,
      `pausedUntilMs ${status.pausedUntilMs}`,
    );
    assert.deepEqual(
      status.monitors.map((m) => [m.id, m.wallpaperId, m.state]),
      [
        ["DISPLAY-1", "builtin-aurora", "已暂停"],
        ["DISPLAY-2", "builtin-aurora", "已暂停"],
      ],
    );

    // The pause's pass runs after the second save's pass on the main thread, so any event of
    // that save would sit between the first two and the paused ones.
    const received = await waitFor(
      async () => {
        const all = await states();
        return all.length >= 4 && all;
      },
      { what: "the paused surface events" },
    );
    assert.deepEqual(
      received.map((s) => [s.monitorId, s.paused]),
      [
        [received[0].monitorId, false],
        [received[1].monitorId, false],
        [received[0].monitorId, true],
        [received[1].monitorId, true],
      ],
    );
  });
});
