// The Automation view driven in the real main window as a user does, judged by the desktop
// picture: plain-coloured pictures make each wallpaper easy to tell by colour share.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { colourShares, invoker, mainWindow, monitorRects, screenshot } from "./lib/playback.mjs";
import { artifactsDir, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { colourCount, cropShot, grabRoot, savePng } from "./lib/screen.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";
import { startOnDummyMonitors } from "./lib/dummy_monitors.mjs";
import { dummyXorgMissing } from "./lib/xorg_dummy.mjs";

// The program, its page and this file share a zone in which the cities' day phases follow their
// own sun. node --test runs each file in a process of its own, so the zone stays in this file.
const ZONE = "Asia/Shanghai";
process.env.TZ = ZONE;

// The engine's watcher looks at the clock and the stored configuration every 3 seconds; drawing
// the new picture and grabbing the screen take a few more.
const WATCHER_PASS_MS = 3000;
const DRAW_MS = 5000;

const COLOURS = {
  base: [40, 80, 220],
  rule: [240, 140, 20],
  day: [30, 200, 90],
  dawn: [240, 80, 200],
  noon: [240, 230, 40],
  dusk: [200, 30, 30],
  night: [110, 40, 180],
};

// Phase names the native side answers, and the slot each one plays.
const PHASE_SLOTS = {
  晨曦: "dawnWallpaperId",
  白昼: "dayWallpaperId",
  黄昏: "duskWallpaperId",
  夜晚: "nightWallpaperId",
};
const SLOT_COLOURS = {
  dawnWallpaperId: "dawn",
  dayWallpaperId: "noon",
  duskWallpaperId: "dusk",
  nightWallpaperId: "night",
};
const CITIES = [
  { name: "上海", latitude: 31.2304, longitude: 121.4737 },
  { name: "成都", latitude: 30.5728, longitude: 104.0668 },
  { name: "东京", latitude: 35.6762, longitude: 139.6503 },
  { name: "新加坡", latitude: 1.3521, longitude: 103.8198 },
];

const hex = (rgb) => rgb.map((v) => v.toString(16).padStart(2, "0")).join("");
const clock = (minutes) =>
  `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;
const minuteOfDay = (date = new Date()) => date.getHours() * 60 + date.getMinutes();

function today() {
  const date = new Date();
  return {
    year: date.getFullYear(),
    month: date.getMonth() + 1,
    day: date.getDate(),
    weekday: date.getDay() === 0 ? 7 : date.getDay(),
  };
}

// A small picture of one plain colour, written by ffmpeg in RGB so the colour is exact.
function colourPicture(file, rgb) {
  execFileSync("ffmpeg", [
    "-v",
    "error",
    "-y",
    "-f",
    "lavfi",
    "-i",
    `color=c=0x${hex(rgb)}:s=64x36,format=rgb24`,
    "-frames:v",
    "1",
    `file:${file}`,
  ]);
}

// Imports one picture per named colour; resolves with { name: item id }.
async function importColours(sandbox, invoke, names) {
  const ids = {};
  for (const name of names) {
    const file = path.join(sandbox.files, `${name}.png`);
    colourPicture(file, COLOURS[name]);
    const imported = await invoke("import_files", { paths: [file] });
    assert.equal(imported.added.length, 1, JSON.stringify(imported.errors));
    ids[name] = imported.added[0].id;
  }
  return ids;
}

// Clicks, typing and option choices through WebDriver, as a user gives them.
function userOf(session) {
  const find = async (css) => {
    const element = await session.call("POST", "/element", { using: "css selector", value: css });
    return Object.values(element)[0];
  };
  const user = {
    async click(css) {
      await waitFor(() => find(css), { what: css });
      await session.click(css);
    },
    async type(css, text) {
      const id = await waitFor(() => find(css), { what: css });
      await session.call("POST", `/element/${id}/clear`, {});
      await session.call("POST", `/element/${id}/value`, { text });
    },
    choose: (selectCss, value) => user.click(`${selectCss} option[value="${value}"]`),
    text: (css) => session.execute("return document.querySelector(arguments[0])?.textContent ?? null;", css),
    value: (css) => session.execute("return document.querySelector(arguments[0])?.value ?? null;", css),
    waitForText: (css, text) =>
      waitFor(async () => (await user.text(css)) === text, { what: `${css} reading ${text}` }).catch(async (error) => {
        throw new Error(`${error.message}; reads ${JSON.stringify(await user.text(css))}`);
      }),
  };
  return user;
}

// A fresh schedule with every monitor on `wallpaperId`: nothing of an earlier test decides.
async function resetSchedule(invoke, wallpaperId, layout = "clone") {
  const config = await invoke("get_config");
  config.layout = layout;
  config.assignments = [{ monitorId: "*", wallpaperId, fit: "cover" }];
  const { latitude, longitude, city } = config.schedule.solar;
  config.schedule = {
    ...config.schedule,
    rulesEnabled: true,
    rules: [],
    solar: { enabled: false, latitude, longitude, city },
    playlistEnabled: false,
  };
  return invoke("save_config", { config });
}

// Loads the main page again (it reads the stored configuration) and opens the Automation view
// from the navigation rail.
async function openAutomation(session, user) {
  await session.navigate("lf://localhost/index.html");
  await session.waitForAppPage();
  await user.click(".shell-nav__item[data-view='schedule']");
  await waitFor(() => session.execute("return document.querySelectorAll('[data-action=\"edit-day\"]').length === 7;"), {
    what: "the seven day cards",
  });
}

// Waits until every rectangle shows its colour over most of its pixels outside `holes`; resolves
// with the milliseconds that took.
async function waitForColours(name, rects, colours, holes, timeoutMs) {
  const started = Date.now();
  let shares = [];
  await waitFor(
    () => {
      const shot = screenshot(name);
      shares = rects.map((rect, i) => colourShares(shot, [rect], colours[i], holes, 10)[0]);
      return shares.every((share) => share > 0.9);
    },
    { timeoutMs, intervalMs: 200, what: `${name}: colours ${JSON.stringify(colours)}` },
  ).catch((error) => {
    throw new Error(`${error.message}; shares ${JSON.stringify(shares)}`);
  });
  return Date.now() - started;
}

// Waits for the colours after a save: they must show within one watcher pass and the drawing.
async function waitForPass(t, name, rects, colours, holes) {
  const limit = WATCHER_PASS_MS + DRAW_MS;
  const took = await waitForColours(name, rects, colours, holes, limit);
  t.diagnostic(`${name}: the desktop changed ${took} ms after the save`);
  assert.ok(took <= limit, `the desktop changed after ${took} ms`);
}

// The main window as the screen shows it, kept as `name`.png among the artefacts.
function keepWindowPicture(sandbox, name) {
  const main = mainWindow(sandbox);
  const shot = cropShot(grabRoot(), geometry(main.id));
  savePng(shot, path.join(artifactsDir(), `${name}.png`));
  return shot;
}

// The rule editor of the weekday template set to today's weekday only.
async function weekdayTemplateForToday(user) {
  const { weekday } = today();
  await user.click("[data-action='rule-template'][data-template='weekday']");
  if (weekday !== 4) {
    await user.click(`[data-action='rule-weekday'][data-weekday='${weekday}']`);
    await user.click("[data-action='rule-weekday'][data-weekday='4']");
  }
}

describe("the Automation view on one screen", () => {
  let sandbox;
  let session;
  let invoke;
  let user;
  let ids;
  let rects;
  let holes;

  before(async () => {
    sandbox = makeSandbox("automation");
    sandbox.env.TZ = ZONE;
    session = await startSession(sandbox);
    invoke = invoker(session);
    user = userOf(session);
    rects = monitorRects(await invoke("list_monitors"));
    ids = await importColours(sandbox, invoke, Object.keys(COLOURS));
    const main = await waitFor(() => mainWindow(sandbox), { what: "the main window" });
    holes = [geometry(main.id)];
  });

  after(async () => {
    await session?.close();
    await sandbox?.remove();
  });

  // Every monitor on the base picture, the view opened afresh.
  async function startFromBase(name) {
    await resetSchedule(invoke, ids.base);
    await waitForColours(
      `${name}-base`,
      rects,
      rects.map(() => COLOURS.base),
      holes,
      20000,
    );
    await openAutomation(session, user);
  }

  test("a template rule for now changes the desktop within a watcher pass and names itself in the banner", async (t) => {
    await startFromBase("auto-rule");
    const { weekday } = today();
    const now = minuteOfDay();
    const startHhmm = clock(Math.max(0, now - 60));
    const endHhmm = clock(Math.min(1439, now + 60));
    const name = "此刻专属壁纸";

    await weekdayTemplateForToday(user);
    await user.click("[data-action='rule-all-day']");
    await user.type("[data-field='rule-start']", startHhmm);
    await user.type("[data-field='rule-end']", endHhmm);
    assert.deepEqual(
      [await user.value("[data-field='rule-start']"), await user.value("[data-field='rule-end']")],
      [startHhmm, endHhmm],
      "the time fields took the typed times",
    );
    await user.type("[data-field='rule-name']", name);
    await user.choose("[data-field='rule-wallpaper']", ids.rule);
    keepWindowPicture(sandbox, "automation-window-rule-editor");
    await user.click("[data-action='rule-save']");

    await waitForPass(
      t,
      "auto-rule",
      rects,
      rects.map(() => COLOURS.rule),
      holes,
    );

    const stored = (await invoke("get_config")).schedule;
    assert.equal(stored.rules.length, 1);
    const { id, ...rule } = stored.rules[0];
    assert.match(id, /^rule-\d+-[0-9a-z]+$/);
    assert.deepEqual(rule, {
      name,
      enabled: true,
      trigger: { triggerType: "weekdays", days: [weekday] },
      allDay: false,
      startHhmm,
      endHhmm,
      wallpaperId: ids.rule,
      monitorId: "*",
    });
    const status = await waitFor(
      async () => {
        const reply = await invoke("engine_status");
        return reply.activeRule === name && reply;
      },
      { what: "the engine naming the rule" },
    );
    await user.waitForText(".auto-banner__label", status.activeRule);
    keepWindowPicture(sandbox, "automation-window-rule-saved");
  });

  test("today's card edited for this date only stores one exact-date rule and changes the desktop", async (t) => {
    await startFromBase("auto-day");
    const { year, month, day } = today();

    await user.click("[data-action='edit-day'][data-day-index='0']");
    await user.click("[data-action='day-scope'][data-value='exactDate']");
    await user.click(`[data-action='day-wallpaper'][data-wallpaper-id='${ids.day}']`);
    keepWindowPicture(sandbox, "automation-window-day-editor");
    await user.click("[data-action='day-save']");

    await waitForPass(
      t,
      "auto-day",
      rects,
      rects.map(() => COLOURS.day),
      holes,
    );
    const { rules, rulesEnabled } = (await invoke("get_config")).schedule;
    assert.equal(rules.length, 1, JSON.stringify(rules));
    assert.deepEqual(rules[0].trigger, { triggerType: "exactDate", year, month, day });
    assert.equal(rules[0].wallpaperId, ids.day);
    assert.equal(rules[0].name, `${month}月${day}日专属壁纸`);
    assert.equal(rulesEnabled, true);
    await user.waitForText(".auto-banner__label", rules[0].name);
    assert.equal(
      await session.execute(
        "return document.querySelector(\"[data-action='edit-day'][data-day-index='0']\").dataset.matched;",
      ),
      "true",
    );
  });

  test("day phases on for a city play the wallpaper of the phase the native side reports", async (t) => {
    await startFromBase("auto-phase");
    const stored = (await invoke("get_config")).schedule.solar;
    // A city other than the stored one, not within three minutes of a phase change.
    let city;
    let phase;
    for (const candidate of CITIES.filter((c) => c.name !== stored.city)) {
      const times = await invoke("solar_times_today", {
        latitude: candidate.latitude,
        longitude: candidate.longitude,
      });
      if (phaseIsSteady(times, minuteOfDay())) {
        city = candidate;
        phase = times.currentPhase;
        break;
      }
    }
    assert.ok(city, "a city whose phase holds for the next minutes");
    const slot = PHASE_SLOTS[phase];
    assert.ok(slot, `a known phase name: ${phase}`);

    await user.choose("[data-field='solar-city']", city.name);
    await waitFor(async () => (await invoke("get_config")).schedule.solar.city === city.name, {
      what: `the city ${city.name} stored`,
    });
    for (const [name, colour] of Object.entries(SLOT_COLOURS)) {
      await user.choose(`[data-field='solar-slot'][data-slot='${name}']`, ids[colour]);
    }
    await user.click("[data-action='solar-enabled']");

    await waitForPass(
      t,
      "auto-phase",
      rects,
      rects.map(() => COLOURS[SLOT_COLOURS[slot]]),
      holes,
    );
    const solar = (await invoke("get_config")).schedule.solar;
    assert.deepEqual(
      { enabled: solar.enabled, latitude: solar.latitude, longitude: solar.longitude },
      { enabled: true, latitude: city.latitude, longitude: city.longitude },
    );
    for (const [name, colour] of Object.entries(SLOT_COLOURS)) assert.equal(solar[name], ids[colour], name);
    const label = `昼夜节律 · ${phase}`;
    await waitFor(async () => (await invoke("engine_status")).activeRule === label, {
      what: `the engine reporting ${label}`,
    });
    await user.waitForText(".auto-banner__label", label);
    await user.waitForText(".auto-solar__summary strong", phase);
  });

  test("the view in the real window in both languages and three themes is kept as pictures", async () => {
    await openAutomation(session, user);
    const locale = () => session.execute("return document.querySelector('.auto-view').dataset.locale;");
    const kept = new Set();
    for (let language = 0; language < 2; language++) {
      const shown = await locale();
      for (let n = 0; n < 3; n++) {
        const theme = await session.execute("return document.documentElement.dataset.theme;");
        for (const [part, place] of [
          ["top", 0],
          ["bottom", 1e6],
        ]) {
          await session.execute(
            `document.querySelector('.shell-view').scrollTo(0, arguments[0]);
             return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));`,
            place,
          );
          const shot = await waitFor(
            () => {
              const seen = keepWindowPicture(sandbox, `automation-window-${shown}-${theme}-${part}`);
              return colourCount(seen, { x: 0, y: 0, width: seen.width, height: seen.height }) > 16 && seen;
            },
            { what: "the view drawn" },
          );
          assert.ok(shot.width > 0);
        }
        kept.add(`${shown}-${theme}`);
        await user.click(".shell-header [data-action='theme']");
        await waitFor(async () => (await session.execute("return document.documentElement.dataset.theme;")) !== theme, {
          what: "the next theme",
        });
      }
      await user.click(".shell-header [data-action='locale']");
      await waitFor(async () => (await locale()) !== shown, { what: "the other language" });
    }
    assert.deepEqual([...kept].sort(), ["en-dark", "en-eyecare", "en-light", "zh-dark", "zh-eyecare", "zh-light"]);
  });
});

// True when `minute` lies at least three minutes from every phase change of `times`, computed
// as the native side splits the day.
function phaseIsSteady(times, minute) {
  const dawnEnd = Math.min(times.sunriseMins + 30, times.sunsetMins);
  const dayEnd = Math.max(dawnEnd, times.sunsetMins < 30 ? 0 : times.sunsetMins - 30);
  const duskEnd = Math.min(times.duskMins + 15, 1439);
  return [times.dawnMins, dawnEnd, dayEnd, duskEnd].every((edge) => Math.abs(edge - minute) >= 3);
}

const missing = dummyXorgMissing();

describe("the Automation view on two dummy monitors", { skip: missing ?? false }, () => {
  let sandbox;
  let session;
  let program;
  let invoke;
  let user;

  before(async () => {
    program = await startOnDummyMonitors("automation-monitors", { env: { TZ: ZONE } });
    ({ sandbox, session } = program);
    invoke = invoker(session);
    user = userOf(session);
  });

  after(() => program?.stop());

  test("a rule for the second monitor under perMonitor changes only that half", async (t) => {
    const monitors = await invoke("list_monitors");
    assert.equal(monitors.length, 2);
    const rects = monitorRects(monitors);
    const ids = await importColours(sandbox, invoke, ["base", "rule"]);
    await resetSchedule(invoke, ids.base, "perMonitor");
    const main = await waitFor(() => mainWindow(sandbox), { what: "the main window" });
    const holes = [geometry(main.id)];
    await waitForColours("auto-monitors-base", rects, [COLOURS.base, COLOURS.base], holes, 20000);

    await openAutomation(session, user);
    await weekdayTemplateForToday(user);
    await user.choose("[data-field='rule-monitor']", monitors[1].id);
    await user.choose("[data-field='rule-wallpaper']", ids.rule);
    await user.click("[data-action='rule-save']");

    await waitForPass(t, "auto-monitors", rects, [COLOURS.base, COLOURS.rule], holes);
    const { rules } = (await invoke("get_config")).schedule;
    assert.equal(rules.length, 1);
    assert.equal(rules[0].monitorId, monitors[1].id);
    assert.equal(rules[0].wallpaperId, ids.rule);
    const status = await invoke("engine_status");
    assert.deepEqual(
      status.monitors.map((m) => [m.id, m.wallpaperId]),
      [
        [monitors[0].id, ids.base],
        [monitors[1].id, ids.rule],
      ],
    );
  });
});
