// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { JSDOM, VirtualConsole } from "jsdom";

const indexHtml = readFileSync(new URL("../index.html", import.meta.url), "utf8");

// Loads the real index.html and lets its inline script run, as the webview does
// before any stylesheet or module.
function paint({ query = "", stored, storageThrows = false, light, noMatchMedia = false }) {
  const errors = [];
  const virtualConsole = new VirtualConsole();
  virtualConsole.on("jsdomError", (error) => errors.push(error));
  const dom = new JSDOM(indexHtml, {
    url: `http://localhost/index.html${query}`,
    runScripts: "dangerously",
    virtualConsole,
    beforeParse(window) {
      if (storageThrows) {
        Object.defineProperty(window, "localStorage", {
          get() {
            throw new window.DOMException("storage disabled", "SecurityError");
          },
        });
      } else if (stored !== undefined) {
        window.localStorage.setItem("lumiframe.ui.theme", stored);
      }
      if (!noMatchMedia) {
        window.matchMedia = (media) => ({
          media,
          matches: media === "(prefers-color-scheme: light)" && Boolean(light),
        });
      }
    },
  });
  const theme = dom.window.document.documentElement.getAttribute("data-theme");
  dom.window.close();
  return { theme, errors };
}

describe("pre-paint theme script", () => {
  it.each([
    { name: "nothing stored", expected: "dark" },
    { name: "empty stored value", stored: "", expected: "dark" },
    { name: "dark", stored: "dark", expected: "dark" },
    { name: "light", stored: "light", expected: "light" },
    { name: "eyecare", stored: "eyecare", expected: "eyecare" },
    { name: "system in light appearance", stored: "system", light: true, expected: "light" },
    { name: "system in dark appearance", stored: "system", light: false, expected: "dark" },
    { name: "system without matchMedia", stored: "system", noMatchMedia: true, expected: "dark" },
    { name: "unknown theme name", stored: "sepia", expected: "dark" },
    { name: "theme names are case-sensitive", stored: "Light", expected: "dark" },
    { name: "screensaver page is themed", query: "?mode=screensaver", stored: "eyecare", expected: "eyecare" },
    { name: "other query parameters", query: "?monitor=DISPLAY-1", stored: "light", expected: "light" },
  ])("$name → $expected", ({ expected, ...input }) => {
    expect(paint(input)).toEqual({ theme: expected, errors: [] });
  });

  it.each([
    { name: "wallpaper page", query: "?mode=wallpaper" },
    { name: "wallpaper page of a monitor", query: "?mode=wallpaper&monitor=DISPLAY-2" },
  ])("$name never sets data-theme", ({ query }) => {
    expect(paint({ query, stored: "light", light: true })).toEqual({ theme: null, errors: [] });
  });

  it("leaves the page unthemed, without an error, when storage cannot be read", () => {
    expect(paint({ storageThrows: true })).toEqual({ theme: null, errors: [] });
  });
});
