import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setStoredTheme, THEME_EVENT } from "../model/themeStore.js";
import { useTheme } from "./useTheme.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let appearanceLight;
let appearanceListeners;
let root;
let container;
let latest;

function Probe() {
  latest = useTheme();
  return createElement("span", null, `${latest.theme}/${latest.resolved}`);
}

function mount() {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(Probe)));
}

function flipAppearance(light) {
  appearanceLight = light;
  act(() => appearanceListeners.forEach((listener) => listener({ matches: light })));
}

beforeEach(() => {
  window.localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
  appearanceLight = false;
  appearanceListeners = new Set();
  window.matchMedia = vi.fn((media) => ({
    media,
    get matches() {
      return appearanceLight;
    },
    addEventListener: (_type, listener) => appearanceListeners.add(listener),
    removeEventListener: (_type, listener) => appearanceListeners.delete(listener),
  }));
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  delete window.matchMedia;
});

describe("useTheme", () => {
  it("starts from the stored theme and applies it", () => {
    window.localStorage.setItem("lumiframe.ui.theme", "eyecare");
    mount();
    expect(container.textContent).toBe("eyecare/eyecare");
    expect(document.documentElement.getAttribute("data-theme")).toBe("eyecare");
  });

  it("setTheme normalises, stores and re-applies", () => {
    mount();
    act(() => latest.setTheme("light"));
    expect(container.textContent).toBe("light/light");
    expect(window.localStorage.getItem("lumiframe.ui.theme")).toBe("light");
    act(() => latest.setTheme("bogus"));
    expect(container.textContent).toBe("dark/dark");
  });

  it("follows changes made elsewhere, and the stored theme when the event has no detail", () => {
    mount();
    act(() => {
      setStoredTheme("eyecare");
    });
    expect(container.textContent).toBe("eyecare/eyecare");
    window.localStorage.setItem("lumiframe.ui.theme", "light");
    act(() => {
      window.dispatchEvent(new CustomEvent(THEME_EVENT));
    });
    expect(container.textContent).toBe("light/light");
  });

  it("re-resolves system when the appearance changes, and ignores it otherwise", () => {
    window.localStorage.setItem("lumiframe.ui.theme", "system");
    mount();
    expect(container.textContent).toBe("system/dark");
    flipAppearance(true);
    expect(container.textContent).toBe("system/light");
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    act(() => latest.setTheme("eyecare"));
    flipAppearance(false);
    expect(container.textContent).toBe("eyecare/eyecare");
  });

  it("stops listening when unmounted", () => {
    mount();
    expect(appearanceListeners.size).toBe(1);
    act(() => root.unmount());
    expect(appearanceListeners.size).toBe(0);
    root = createRoot(container);
  });
});
