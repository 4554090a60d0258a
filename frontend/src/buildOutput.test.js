// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { JSDOM } from "jsdom";
import { build } from "vite";

const projectRoot = fileURLToPath(new URL("..", import.meta.url));

function listFiles(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)))
    .sort();
}

function parse(html) {
  return new JSDOM(html).window.document;
}

describe("built index.html", () => {
  let outDir;
  let built;

  beforeAll(async () => {
    outDir = mkdtempSync(join(tmpdir(), "lf-frontend-build-"));
    await build({ root: projectRoot, logLevel: "silent", build: { outDir, emptyOutDir: true } });
    built = parse(readFileSync(join(outDir, "index.html"), "utf8"));
  }, 60_000);

  afterAll(() => {
    if (outDir) rmSync(outDir, { recursive: true, force: true });
  });

  it("runs the unchanged pre-paint script before the stylesheet and the module", () => {
    const head = [...built.head.children].map((el) => el.tagName.toLowerCase());
    expect(head).toEqual(["meta", "meta", "title", "script", "script", "link"]);

    const [inline, module] = built.head.querySelectorAll("script");
    const source = parse(readFileSync(join(projectRoot, "index.html"), "utf8"));
    expect(inline.hasAttribute("src")).toBe(false);
    expect(inline.textContent).toBe(source.head.querySelector("script:not([src])").textContent);

    expect(module.getAttribute("type")).toBe("module");
    expect(module.hasAttribute("crossorigin")).toBe(true);
    expect(module.getAttribute("src")).toMatch(/^\/assets\/index-[\w-]+\.js$/);

    const stylesheet = built.head.querySelector("link");
    expect(stylesheet.getAttribute("rel")).toBe("stylesheet");
    expect(stylesheet.hasAttribute("crossorigin")).toBe(true);
    expect(stylesheet.getAttribute("href")).toMatch(/^\/assets\/index-[\w-]+\.css$/);
  });

  it("keeps the document shell and ships exactly the page, its module and its stylesheet", () => {
    expect(built.documentElement.getAttribute("lang")).toBe("zh-CN");
    expect(built.characterSet).toBe("UTF-8");
    expect(built.querySelector('meta[name="viewport"]').getAttribute("content")).toBe(
      "width=device-width, initial-scale=1.0",
    );
    expect(built.title).toBe("Lumiframe");
    expect(built.body.innerHTML.trim()).toBe('<div id="root"></div>');

    const referenced = [
      built.head.querySelector("script[src]").getAttribute("src"),
      built.head.querySelector("link").getAttribute("href"),
    ].map((url) => url.slice(1));
    expect(listFiles(outDir)).toEqual(["index.html", ...referenced].sort());
  });
});
