import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyTheme,
  nextQuickTheme,
  normalizeTheme,
  resolveTheme,
  setStoredTheme,
  storedTheme,
  THEME_EVENT,
} from "./themeStore.js";

let appearanceLight = false;

beforeEach(() => {
  window.localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
  appearanceLight = false;
  window.matchMedia = vi.fn((media) => ({
    media,
    matches: media === "(prefers-color-scheme: light)" && appearanceLight,
    addEventListener() {},
    removeEventListener() {},
  }));
});

afterEach(() => {
  window.history.replaceState(null, "", "/index.html");
  delete window.matchMedia;
});

describe("theme values", () => {
  it.each([
    ["dark", "dark"],
    ["light", "light"],
    ["eyecare", "eyecare"],
    ["system", "system"],
    ["Light", "dark"],
    ["sepia", "dark"],
    [null, "dark"],
    [undefined, "dark"],
  ])("normalizeTheme(%j) = %s", (value, expected) => {
    expect(normalizeTheme(value)).toBe(expected);
  });

  it.each([
    { theme: "system", light: true, expected: "light" },
    { theme: "system", light: false, expected: "dark" },
    { theme: "eyecare", light: true, expected: "eyecare" },
    { theme: "bogus", light: true, expected: "dark" },
  ])("resolveTheme($theme) with light=$light → $expected", ({ theme, light, expected }) => {
    appearanceLight = light;
    expect(resolveTheme(theme)).toBe(expected);
  });

  it("resolves system to dark without matchMedia", () => {
    delete window.matchMedia;
    expect(resolveTheme("system")).toBe("dark");
  });

  it("reads the stored theme, dark when none or unknown", () => {
    expect(storedTheme()).toBe("dark");
    window.localStorage.setItem("lumiframe.ui.theme", "eyecare");
    expect(storedTheme()).toBe("eyecare");
    window.localStorage.setItem("lumiframe.ui.theme", "fr");
    expect(storedTheme()).toBe("dark");
  });
});

describe("quick switch", () => {
  it.each([
    ["dark", false, "light"],
    ["light", false, "eyecare"],
    ["eyecare", false, "dark"],
    ["system", false, "light"],
    ["system", true, "eyecare"],
    ["junk", false, "light"],
  ])("from %s (light appearance %s) → %s", (theme, light, expected) => {
    appearanceLight = light;
    expect(nextQuickTheme(theme)).toBe(expected);
  });

  it("leaves system for good: two presses in a dark appearance give light, then eyecare", () => {
    const first = nextQuickTheme("system");
    expect([first, nextQuickTheme(first)]).toEqual(["light", "eyecare"]);
  });
});

describe("applying and storing", () => {
  it("sets data-theme to the resolved value and returns it", () => {
    appearanceLight = true;
    expect(applyTheme("system")).toBe("light");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
  });

  it("stores, applies and announces the normalised theme", () => {
    const seen = [];
    const listener = (event) => seen.push(event.detail);
    window.addEventListener(THEME_EVENT, listener);
    try {
      expect(setStoredTheme("eyecare")).toBe("eyecare");
      expect(setStoredTheme("nonsense")).toBe("dark");
    } finally {
      window.removeEventListener(THEME_EVENT, listener);
    }
    expect(seen).toEqual(["eyecare", "dark"]);
    expect(window.localStorage.getItem("lumiframe.ui.theme")).toBe("dark");
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
  });

  it("never touches data-theme on a wallpaper page, even when the event fires", () => {
    window.history.replaceState(null, "", "/index.html?mode=wallpaper&monitor=DISPLAY-1");
    expect(applyTheme("light")).toBe("light");
    expect(setStoredTheme("eyecare")).toBe("eyecare");
    expect(document.documentElement.hasAttribute("data-theme")).toBe(false);
    window.history.replaceState(null, "", "/index.html?mode=screensaver");
    applyTheme("light");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
  });

  it("still applies when storage refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    try {
      expect(setStoredTheme("light")).toBe("light");
      expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    } finally {
      vi.restoreAllMocks();
    }
  });
});

describe("theme tokens", () => {
  const css = readFileSync(join(import.meta.dirname, "../theme.css"), "utf8");

  function block(selector) {
    const start = css.indexOf(selector);
    const body = css.slice(css.indexOf("{", start) + 1, css.indexOf("}", start));
    return Object.fromEntries(
      body
        .split(";")
        .map((line) => line.trim().split(/:\s*/))
        .filter(([name]) => name?.startsWith("--"))
        .map(([name, value]) => [name, value]),
    );
  }

  const EXPECTED = {
    "--bg-canvas": ["#0a0d12", "#f3f6fb", "#e9f0e6"],
    "--bg-active-pill": ["rgba(255, 255, 255, 0.11)", "rgba(2, 132, 199, 0.13)", "rgba(15, 118, 110, 0.14)"],
    "--accent": ["#38bdf8", "#0284c7", "#0f766e"],
    "--accent-ink": ["#bae6fd", "#0369a1", "#115e59"],
    "--btn-primary-ink": ["#06131f", "#ffffff", "#f5fbf8"],
    "--danger": ["#f87171", "#dc2626", "#b91c1c"],
    "--pro": ["#c084fc", "#7c3aed", "#6d28d9"],
    "--drag-scrim": ["rgba(10, 13, 18, 0.84)", "rgba(243, 246, 251, 0.88)", "rgba(233, 240, 230, 0.9)"],
  };

  it("every theme defines the same tokens", () => {
    const [dark, light, eyecare] = ['[data-theme="dark"]', '[data-theme="light"]', '[data-theme="eyecare"]'].map(block);
    expect(Object.keys(light).sort()).toEqual(Object.keys(dark).sort());
    expect(Object.keys(eyecare).sort()).toEqual(Object.keys(dark).sort());
    expect(Object.keys(dark).length).toBeGreaterThanOrEqual(38);
    for (const [token, values] of Object.entries(EXPECTED)) {
      expect([dark[token], light[token], eyecare[token]]).toEqual(values);
    }
  });

  it("dark also applies without the attribute, and the radii are shared", () => {
    expect(css).toMatch(/:root,\s*:root\[data-theme="dark"\] \{/);
    expect(css).toMatch(/--radius-sm: 6px;\s*--radius-md: 10px;\s*--radius-lg: 14px;/);
  });
});
