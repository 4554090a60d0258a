import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { contentSecurityPolicy } from "./contentPolicy.js";

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".woff2": "font/woff2",
};

function filePathFor(root, url) {
  const pathname = decodeURIComponent(new URL(url, "http://localhost").pathname);
  const relative = normalize(pathname === "/" ? "/index.html" : pathname);
  const full = join(root, relative);
  return full.startsWith(root + sep) ? full : null;
}

// Serves the built front end from `root` on 127.0.0.1 at a free port; HTML pages carry the
// desktop host's content security policy. Resolves to { url, close }.
export async function serveDirectory(root) {
  const server = createServer(async (request, response) => {
    // Browsers ask for it on their own; the page has none.
    if (request.url === "/favicon.ico") {
      response.writeHead(204).end();
      return;
    }
    const path = filePathFor(root, request.url);
    let body;
    try {
      if (!path) throw new Error("outside the served folder");
      body = await readFile(path);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const type = CONTENT_TYPES[extname(path)] ?? "application/octet-stream";
    const headers = { "Content-Type": type, "Cache-Control": "no-store" };
    if (type.startsWith("text/html")) headers["Content-Security-Policy"] = contentSecurityPolicy(body.toString("utf8"));
    response.writeHead(200, headers).end(body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
