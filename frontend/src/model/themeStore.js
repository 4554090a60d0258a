// The interface theme: stored choice, resolution of "system", and the root's data-theme.

import { readStorage, writeStorage } from "./storage.js";

export const THEME_KEY = "lumiframe.ui.theme";
export const THEME_EVENT = "lumiframe:theme-changed";
export const LIGHT_QUERY = "(prefers-color-scheme: light)";

const THEMES = ["dark", "light", "eyecare", "system"];

export function normalizeTheme(value) {
  return THEMES.includes(value) ? value : "dark";
}

export function storedTheme() {
  return normalizeTheme(readStorage(THEME_KEY));
}

function prefersLight() {
  try {
    return Boolean(window.matchMedia?.(LIGHT_QUERY).matches);
  } catch {
    return false;
  }
}

export function resolveTheme(theme) {
  const normal = normalizeTheme(theme);
  if (normal !== "system") return normal;
  return prefersLight() ? "light" : "dark";
}

function isWallpaperPage() {
  return new URLSearchParams(window.location.search).get("mode") === "wallpaper";
}

// Wallpaper pages never carry a theme.
export function applyTheme(theme) {
  const resolved = resolveTheme(theme);
  if (!isWallpaperPage()) document.documentElement.setAttribute("data-theme", resolved);
  return resolved;
}

export function setStoredTheme(theme) {
  const normal = normalizeTheme(theme);
  writeStorage(THEME_KEY, normal);
  const resolved = applyTheme(normal);
  window.dispatchEvent(new CustomEvent(THEME_EVENT, { detail: normal }));
  return resolved;
}

// The quick switch cycles dark → light → eyecare; "system" enters the cycle at its resolved value.
export function nextQuickTheme(theme) {
  const resolved = resolveTheme(theme);
  if (resolved === "dark") return "light";
  if (resolved === "light") return "eyecare";
  return "dark";
}
