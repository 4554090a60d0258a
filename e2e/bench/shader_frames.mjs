// Milliseconds per frame of each built-in shader preset in the program's own wallpaper window on
// a 1920x1080 Xvfb screen, with the stage's frame-rate cap and pixel-ratio limit as built.
// Usage: e2e/bench/run [build dir] [preset...]; BENCH_SECONDS (default 6) and BENCH_MIN_FRAMES
// (default 10) set how long each preset is timed, after BENCH_WARMUP_MS (default 2000).
//
// The pages are reached through WebKit's remote inspector, which the program's process serves on
// loopback only because this script starts it with WEBKIT_INSPECTOR_HTTP_SERVER set: nothing in
// the program changes. (WebDriver is not used: its own inspector connection would be the only
// one the process takes.) Commands go through the main page's bridge as the e2e tests send
// them. In the wallpaper page the stage canvas's WebGL context gets its drawArrays wrapped to
// note the moment of every drawn frame; a frame's time is the gap to the next one.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fragmentShaderFor, presetIds } from "../../frontend/src/wallpaper/shaderPresets.js";
import { assignEverywhere, waitForWallpaperWindows } from "../lib/playback.mjs";
import { makeSandbox, repoRoot, waitFor } from "../lib/sandbox.mjs";
import { frameSummary, TABLE_HEADER, tableRow } from "./frame_stats.mjs";
import { freePort, inspectorTargets, inspectPage } from "./inspector.mjs";

const seconds = Math.max(1, Number(process.env.BENCH_SECONDS) || 6);
const minFrames = Math.max(2, Number(process.env.BENCH_MIN_FRAMES) || 10);
const warmupMs = Math.max(0, Number(process.env.BENCH_WARMUP_MS ?? 2000));
const MAX_TIMED_MS = 120000;

const wanted = process.argv.slice(2);
const unknown = wanted.filter((id) => !presetIds().includes(id));
if (unknown.length) {
  console.error(`unknown preset(s) ${unknown.join(", ")}; the presets are ${presetIds().join(", ")}`);
  process.exit(2);
}
const ids = wanted.length ? presetIds().filter((id) => wanted.includes(id)) : presetIds();

const catalog = JSON.parse(fs.readFileSync(path.join(repoRoot, "data/builtin-catalog.json"), "utf8"));
const builtinShaders = catalog.filter((item) => item.kind === "shader");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// In the wallpaper page: when the stage canvas draws with the fragment source `expected`, makes
// sure its context notes every draw and tells the canvas's facts; otherwise tells why not.
const probeExpression = (expected) => `(() => {
  const expected = ${JSON.stringify(expected)};
  const canvas = document.querySelector("canvas.lf-stage-canvas");
  if (!canvas) return { ready: false, why: "no stage canvas" };
  const gl = canvas.getContext("webgl2");
  if (!gl) return { ready: false, why: "the stage canvas has no WebGL2 context" };
  const program = gl.getParameter(gl.CURRENT_PROGRAM);
  const fragment = program && gl.getAttachedShaders(program)
    .find((shader) => gl.getShaderParameter(shader, gl.SHADER_TYPE) === gl.FRAGMENT_SHADER);
  if (!fragment || gl.getShaderSource(fragment) !== expected) return { ready: false, why: "another program draws" };
  let probe = window.__lfBenchProbe;
  if (!probe || probe.gl !== gl) {
    probe = { gl, moments: [] };
    const draw = gl.drawArrays;
    gl.drawArrays = function (...args) {
      probe.moments.push(performance.now());
      return draw.apply(this, args);
    };
    window.__lfBenchProbe = probe;
  }
  return {
    ready: true,
    canvas: [canvas.width, canvas.height],
    window: [innerWidth, innerHeight],
    pixelRatio: devicePixelRatio,
    visibility: document.visibilityState,
  };
})()`;

const RESTART_PROBE = "(() => { window.__lfBenchProbe.moments = []; return true; })()";
const PROBE_COUNT = "window.__lfBenchProbe.moments.length";
const PROBE_MOMENTS = "window.__lfBenchProbe.moments.slice()";

// The library item showing `preset`: its built-in, else a Studio work made from the first
// built-in shader's settings with the preset swapped in.
async function itemFor(invoke, preset) {
  const builtin = builtinShaders.find((item) => item.shader.preset === preset);
  if (builtin) return builtin.id;
  const [, item] = await invoke("save_creative_wallpaper", {
    id: `bench-${preset}`,
    title: `bench ${preset}`,
    kind: "shader",
    tags: [],
    shader: { ...builtinShaders[0].shader, preset },
    scene: null,
    thumbnailBase64: null,
  });
  return item.id;
}

// A connection to the first page whose address `wanted` accepts.
async function connectPage(address, wanted, what) {
  const target = await waitFor(async () => (await inspectorTargets(address)).find((t) => wanted(t.url)), {
    timeoutMs: 30000,
    what: `${what} among the inspector's targets`,
  });
  return inspectPage(address, target.socket);
}

const isMainPage = (url) => url.startsWith("lf://localhost/") && !url.includes("mode=");
const isWallpaperPage = (url) => url.startsWith("lf://localhost/") && url.includes("mode=wallpaper");

// A command's reply through the main page's bridge.
const invoker =
  (main) =>
  (command, args = {}) =>
    main.evaluate(`window.__LF_HOST__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)})`);

async function timePreset(page, id) {
  const facts = await waitFor(
    async () => {
      const answer = await page.evaluate(probeExpression(fragmentShaderFor(id)));
      return answer.ready ? answer : false;
    },
    { timeoutMs: 60000, intervalMs: 250, what: `the wallpaper page drawing ${id}` },
  );
  await sleep(warmupMs);
  await page.evaluate(RESTART_PROBE);
  const started = Date.now();
  await waitFor(
    async () => {
      const elapsed = Date.now() - started;
      return elapsed > MAX_TIMED_MS || (elapsed >= seconds * 1000 && (await page.evaluate(PROBE_COUNT)) > minFrames);
    },
    { timeoutMs: MAX_TIMED_MS + 10000, intervalMs: 250, what: `${minFrames} frames of ${id}` },
  );
  return { id, facts, ...frameSummary(await page.evaluate(PROBE_MOMENTS)) };
}

async function timeEveryPreset(address, sandbox, pages) {
  pages.main = await connectPage(address, isMainPage, "the main page");
  await waitFor(
    () => pages.main.evaluate("document.readyState === 'complete' && typeof window.__LF_HOST__ === 'object'"),
    { what: "the main page's bridge" },
  );
  const invoke = invoker(pages.main);
  const { settings } = await invoke("get_config");
  for (const id of ids) {
    await assignEverywhere(invoke, await itemFor(invoke, id));
    await waitForWallpaperWindows(sandbox, 1);
    if (!pages.wallpaper || pages.wallpaper.closed) {
      pages.wallpaper = await connectPage(address, isWallpaperPage, "the wallpaper page");
    }
    const row = await timePreset(pages.wallpaper, id);
    if (id === ids[0]) {
      const { canvas, window, pixelRatio, visibility } = row.facts;
      console.log(
        `wallpaper window ${window.join("x")} (${visibility}), canvas ${canvas.join("x")} at device pixel ratio ` +
          `${pixelRatio}, frame-rate limit ${settings.fpsLimit}; at least ${seconds} s and ${minFrames} frames ` +
          `a preset after ${warmupMs} ms`,
      );
      console.log(TABLE_HEADER);
    }
    console.log(tableRow(row));
  }
}

const address = `127.0.0.1:${await freePort()}`;
const sandbox = makeSandbox("shaderbench");
sandbox.env.WEBKIT_INSPECTOR_HTTP_SERVER = address;
const program = spawn(sandbox.exe, [], { env: sandbox.env, stdio: ["ignore", "ignore", "inherit"] });
const ended = new Promise((resolve, reject) =>
  program.on("exit", (code, signal) => reject(new Error(`the program ended (${signal ?? code})`))),
);
const pages = {};
try {
  await Promise.race([timeEveryPreset(address, sandbox, pages), ended]);
} catch (error) {
  console.error(`bench: ${error.message}`);
  process.exitCode = 1;
} finally {
  pages.wallpaper?.close();
  pages.main?.close();
  program.removeAllListeners("exit");
  program.kill("SIGKILL");
  await sandbox.remove();
}
