// Milliseconds of a save_config and a get_config round trip from the program's main page, from
// the page's call to its parsed reply, for libraries of 100, 1,000 and 10,000 items generated in
// the page. Also the page's own share: JSON.stringify of the arguments and JSON.parse of a reply.
// Usage: e2e/bench/config_roundtrip [build dir] [item count...]; BENCH_CALLS (default 7) sets how
// many calls of each kind are timed after one untimed call; the median is printed.
//
// The page is driven through WebDriver, which starts the program in its own sandbox; no
// wallpaper is assigned, so the engine pass has no window to open.
import fs from "node:fs";
import path from "node:path";
import { makeSandbox } from "../lib/sandbox.mjs";
import { startSession } from "../lib/webdriver.mjs";

const calls = Math.max(1, Number(process.env.BENCH_CALLS) || 7);
const counts = process.argv.slice(2).map(Number);
if (counts.some((n) => !Number.isInteger(n) || n < 0)) {
  console.error("item counts are whole numbers");
  process.exit(2);
}
const sizes = counts.length ? counts : [100, 1000, 10000];

// In the page: a library of `count` items shaped like the codec benchmark's, put after the
// built-in items of the stored configuration and kept in window.__lfBenchConfig.
const GENERATE = `
  const count = arguments[0];
  const kinds = ["video", "image", "shader", "scene", "web"];
  const item = (i) => {
    const path = "/home/user/Lumiframe/wallpapers/media/video_" + i + ".mp4";
    return {
      id: "bench-" + i,
      title: "壁纸 " + i + ' "Aurora"',
      path,
      kind: kinds[i % 5],
      width: 3840,
      height: 2160,
      durationMs: 30000 + i,
      codec: "h264",
      fps: 29.97 + (i % 3),
      addedAt: "2024-05-01T08:00:00Z",
      thumbnail: "/home/user/Lumiframe/wallpapers/thumbnails/" + i + ".png",
      tags: ["自然", "night", "tag-" + (i % 17)],
      favorite: i % 2 === 0,
      builtin: false,
      variants: [
        { label: "1080P", width: 1920, height: 1080, path: path + ".1080.mp4", codec: "hevc" },
        { label: "4K", width: 3840, height: 2160, path: path + ".4k.mp4", codec: null },
      ],
      shader: { speed: 0.9 + (i % 10) / 100, customGlsl: "void main() {\\n  gl_FragColor = vec4(1.0);\\n}" },
      scene: {
        backgroundImage: "/home/user/Pictures/bg_" + i + ".jpg",
        layers: [{ imagePath: "/home/user/Pictures/layer_" + i + ".png", depth: 0.25, opacity: 0.8, scale: 1.1 }, {}],
        particles: { kind: "snow" },
        widgets: { showClock: true, greeting: "早上好" },
        photoMotion: {
          enabled: true,
          speed: 1,
          strength: 1,
          regions: [{ x: 0.5, y: 0.25, radius: 0.12, effect: "windSway", strength: 1 }],
        },
      },
      adjustments: { brightness: 1.1, volumeOverride: 0.65 },
      lastUsedAt: "2024-06-01T09:30:00Z",
    };
  };
  return window.__LF_HOST__.invoke("get_config", {}).then((config) => {
    const builtins = config.wallpapers.filter((w) => w.builtin);
    config.wallpapers = builtins.concat(Array.from({ length: count }, (_, i) => item(i)));
    config.assignments = [];
    window.__lfBenchConfig = config;
    return config.wallpapers.length;
  });
`;

// In the page: one call's milliseconds; a save's reply becomes the configuration saved next.
const TIME_CALL = `
  const [command] = arguments;
  const args = command === "save_config" ? { config: window.__lfBenchConfig } : {};
  const started = performance.now();
  return window.__LF_HOST__.invoke(command, args).then((reply) => {
    const ms = performance.now() - started;
    if (command === "save_config") window.__lfBenchConfig = reply;
    return { ms, items: reply.wallpapers.length };
  }, (error) => ({ error: String(error) }));
`;

// In the page: the milliseconds of stringifying the save's arguments and parsing that text.
const TIME_PAGE_JSON = `
  const started = performance.now();
  const text = JSON.stringify({ config: window.__lfBenchConfig });
  const stringified = performance.now();
  JSON.parse(text);
  return { stringify: stringified - started, parse: performance.now() - stringified, bytes: text.length };
`;

// In the page: the milliseconds of a get_config round trip with the library as it is.
const QUICK_CALL = `
  const started = performance.now();
  return window.__LF_HOST__.invoke("get_config", {}).then(() => performance.now() - started);
`;

// The page is busy for a few seconds after start (built-ins, first views): the timing starts
// once three calls in a row come back quickly.
async function waitForQuietPage(session) {
  const deadline = Date.now() + 60000;
  let quick = 0;
  while (quick < 3) {
    if (Date.now() > deadline) throw new Error("the page never answered quickly");
    quick = (await session.execute(QUICK_CALL)) < 50 ? quick + 1 : 0;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function timeCalls(session, command, expectedItems) {
  const times = [];
  for (let i = 0; i <= calls; ++i) {
    const outcome = await session.execute(TIME_CALL, command);
    if (outcome.error) throw new Error(`${command}: ${outcome.error}`);
    if (outcome.items !== expectedItems) {
      throw new Error(`${command} gave ${outcome.items} items, not ${expectedItems}`);
    }
    if (i > 0) times.push(outcome.ms);
  }
  return median(times);
}

async function timeSize(session, configFile, count) {
  const items = await session.execute(GENERATE, count);
  const save = await timeCalls(session, "save_config", items);
  const get = await timeCalls(session, "get_config", items);
  const pageJson = [];
  for (let i = 0; i < calls; ++i) pageJson.push(await session.execute(TIME_PAGE_JSON));
  return {
    count,
    fileBytes: fs.statSync(configFile).size,
    save,
    get,
    stringify: median(pageJson.map((p) => p.stringify)),
    parse: median(pageJson.map((p) => p.parse)),
  };
}

const columns = [
  ["items", 7, (r) => String(r.count)],
  ["config.json", 12, (r) => `${(r.fileBytes / 1e6).toFixed(2)} MB`],
  ["save ms", 9, (r) => r.save.toFixed(1)],
  ["get ms", 9, (r) => r.get.toFixed(1)],
  ["page stringify ms", 18, (r) => r.stringify.toFixed(1)],
  ["page parse ms", 14, (r) => r.parse.toFixed(1)],
];
const line = (cells) => cells.map((cell, i) => cell.padStart(columns[i][1])).join(" ");

const sandbox = makeSandbox("configbench");
let session;
try {
  session = await startSession(sandbox);
  await session.call("POST", "/timeouts", { script: 300000 });
  const configFile = path.join(sandbox.data, "Lumiframe", "config.json");
  await waitForQuietPage(session);
  console.log(`median of ${calls} calls after one untimed call, generated library after the built-ins`);
  console.log(line(columns.map(([name]) => name)));
  for (const count of sizes) {
    const row = await timeSize(session, configFile, count);
    console.log(line(columns.map(([, , cell]) => cell(row))));
  }
} catch (error) {
  console.error(`bench: ${error.message}`);
  process.exitCode = 1;
} finally {
  await session?.close();
  await sandbox.remove();
}
