import { createHash } from "node:crypto";

// The same policy the desktop host attaches to its pages (app/src/app_context.cpp), so that the
// browser runs the built page under the rules it meets in the main window.
const SERVICE = "https://oxta.cn";
const SERVICE_WWW = "https://www.oxta.cn";
const ASSET = ["asset:", "http://asset.localhost", "https://asset.localhost"];

export function inlineScriptHashes(html) {
  const hashes = [];
  for (const match of html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)) {
    const digest = createHash("sha256").update(match[1], "utf8").digest("base64");
    hashes.push(`'sha256-${digest}'`);
  }
  return hashes;
}

export function contentSecurityPolicy(html) {
  const directives = [
    ["default-src", "'self'"],
    ["script-src", "'self'", "'unsafe-inline'", ...inlineScriptHashes(html)],
    ["style-src", "'self'", "'unsafe-inline'"],
    ["img-src", "'self'", "data:", "blob:", ...ASSET, SERVICE],
    ["font-src", "'self'", "data:"],
    ["media-src", "'self'", "blob:", ...ASSET, "file:"],
    ["frame-src", "'self'", "blob:", ...ASSET, "https:", "http:"],
    [
      "connect-src",
      "'self'",
      "ipc:",
      "http://ipc.localhost",
      "https://ipc.localhost",
      "blob:",
      ...ASSET,
      SERVICE,
      SERVICE_WWW,
    ],
    ["object-src", "'none'"],
    ["base-uri", "'self'"],
    ["form-action", "'none'"],
  ];
  return directives.map((sources) => sources.join(" ")).join("; ");
}
