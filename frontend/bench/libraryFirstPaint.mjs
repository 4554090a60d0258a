// Time from navigation start to the first painted cards of the Library view with 2,000 items
// in the in-browser store. Run after `npm run build`: `npm run bench:library [runs]`.
/* global window, document, performance, MutationObserver, requestAnimationFrame, setTimeout */

import console from "node:console";
import process from "node:process";
import { startSession } from "../browser-tests/browser.js";

const ITEM_COUNT = Number(process.env.LF_BENCH_ITEMS) || 2000;
const GOAL_MS = 300;
const KINDS = ["video", "image", "shader", "scene", "web"];
const SIZES = [
  [3840, 2160],
  [1920, 1080],
  [2560, 1440],
  [7680, 4320],
];

function libraryItem(index) {
  const kind = KINDS[index % KINDS.length];
  const [width, height] = SIZES[index % SIZES.length];
  return {
    id: `bench-${index}`,
    title: `测试壁纸 ${index}`,
    path: kind === "web" ? `https://example.com/${index}` : `/media/bench-${index}.mp4`,
    kind,
    width,
    height,
    codec: kind === "video" ? "HEVC" : undefined,
    durationMs: kind === "video" ? 30000 + index : undefined,
    addedAt: "2026-01-01T00:00:00Z",
    tags: ["测试", `组${index % 20}`],
    favorite: index % 7 === 0,
    builtin: false,
    variants: [],
  };
}

const storedConfig = JSON.stringify({
  wallpapers: Array.from({ length: ITEM_COUNT }, (_, index) => libraryItem(index)),
  assignments: [{ monitorId: "*", wallpaperId: "bench-0", fit: "cover" }],
});

// In the page: the times of the first frames after the shell and after the first card of the
// stored library appeared.
function watchFirstCards(config) {
  window.localStorage.setItem("lumiframe.config.v2", config);
  window.localStorage.setItem("lumiframe.locale.v1", "zh");
  const painted = (selector) =>
    new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (!document.querySelector(selector)) return;
        observer.disconnect();
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now())));
      });
      observer.observe(document, { childList: true, subtree: true });
    });
  window.__lfPaints = Promise.all([painted(".shell"), painted(".library-card[data-id^='bench-']")]);
}

async function measureOnce(session) {
  const context = await session.browser.newContext({ viewport: { width: 1366, height: 860 } });
  await context.addInitScript(watchFirstCards, storedConfig);
  const page = await context.newPage();
  await page.goto(`${session.server.url}index.html`);
  const [shellMs, firstCardsMs] = await page.evaluate(() => window.__lfPaints);
  const cards = await page.evaluate(() => document.querySelectorAll(".library-card").length);
  await context.close();
  return { shellMs, firstCardsMs, cards };
}

const runs = Math.max(1, Number(process.argv[2]) || 7);
const session = await startSession();
try {
  await measureOnce(session); // warms the browser's caches
  const results = [];
  for (let run = 0; run < runs; run += 1) results.push(await measureOnce(session));
  const summary = (key) => {
    const times = results.map((result) => result[key]).sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    return `median ${median.toFixed(1)} ms, min ${times[0].toFixed(1)} ms, max ${times.at(-1).toFixed(1)} ms`;
  };
  console.log(`library first paint, ${ITEM_COUNT} items, ${runs} runs, from navigation start`);
  console.log(`  cards in the first render: ${results[0].cards}`);
  console.log(`  shell painted: ${summary("shellMs")}`);
  console.log(`  first library cards painted: ${summary("firstCardsMs")} (goal < ${GOAL_MS} ms)`);
} finally {
  await session.close();
}
