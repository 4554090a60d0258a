import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serveDirectory } from "./staticServer.js";

const UPDATE_FEED_BASE = "https://oxta.cn/downloads/lumiframe/";
const CURRENT_VERSION = JSON.parse(readFileSync(new URL("../package.json", import.meta.url), "utf8")).version;

export const CHROMIUM = process.env.LF_CHROMIUM || "/usr/bin/chromium";
export const DIST_DIR = fileURLToPath(new URL("../dist", import.meta.url));
// Screenshots kept for review.
export const ARTIFACTS =
  process.env.LUMIFRAME_BROWSER_ARTIFACTS || fileURLToPath(new URL("../../build/browser-artifacts", import.meta.url));

// Headless Debian chromium; SwiftShader gives WebGL2 without a GPU.
export function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      "--no-sandbox",
      "--use-angle=swiftshader",
      "--use-gl=angle",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
    ],
  });
}

// Browser plus a server of the built front end (`npm run build` output).
export async function startSession() {
  if (!existsSync(`${DIST_DIR}/index.html`)) throw new Error(`no built front end in ${DIST_DIR}: run npm run build`);
  const server = await serveDirectory(DIST_DIR);
  const browser = await launchBrowser();
  return {
    server,
    browser,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// A fresh page with the given local-storage entries set before any page script runs. The page
// collects CSP violations, console errors and uncaught exceptions in `problems`.
export async function openPage(session, { storage = {}, query = "", viewport = { width: 1240, height: 800 } } = {}) {
  const context = await session.browser.newContext({ viewport });
  // The update check at start meets a feed that offers nothing newer; a test may route its own.
  await context.route(`${UPDATE_FEED_BASE}*`, (route) =>
    route.fulfill({
      contentType: "application/json",
      headers: { "Access-Control-Allow-Origin": "*" },
      body: JSON.stringify({ tag_name: `v${CURRENT_VERSION}` }),
    }),
  );
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) window.localStorage.setItem(key, value);
    window.__lfViolations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      window.__lfViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  }, storage);
  const page = await context.newPage();
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${session.server.url}index.html${query}`);
  return {
    page,
    problems,
    async violations() {
      return page.evaluate(() => window.__lfViolations);
    },
    close: () => context.close(),
  };
}
