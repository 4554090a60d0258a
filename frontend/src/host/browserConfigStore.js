// The configuration of the in-browser preview, kept in local storage.

import { builtinWallpaperList } from "../model/builtinWallpapers.js";
import { makeDefaultConfig } from "../model/defaultConfig.js";
import { readStorage, writeStorageStrict } from "../model/storage.js";

export const FALLBACK_CONFIG_KEY = "lumiframe.config.v2";

function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function recordOrEmpty(value) {
  return isRecord(value) ? value : {};
}

// Stored items keep their order; built-ins the list lacks are appended in catalogue order.
function withBuiltins(stored) {
  const items = Array.isArray(stored) ? stored : [];
  const present = new Set(items.map((item) => item?.id));
  return [...items, ...builtinWallpaperList().filter((item) => !present.has(item.id))];
}

export function mergeWithDefaults(stored) {
  const base = makeDefaultConfig();
  const config = recordOrEmpty(stored);
  const schedule = recordOrEmpty(config.schedule);
  return {
    ...base,
    ...config,
    wallpapers: withBuiltins(config.wallpapers),
    settings: { ...base.settings, ...recordOrEmpty(config.settings) },
    schedule: {
      ...base.schedule,
      ...schedule,
      solar: { ...base.schedule.solar, ...recordOrEmpty(schedule.solar) },
    },
    playlists: Array.isArray(config.playlists) ? config.playlists : [],
  };
}

export function loadFallbackConfig() {
  const text = readStorage(FALLBACK_CONFIG_KEY);
  if (!text) return makeDefaultConfig();
  try {
    return mergeWithDefaults(JSON.parse(text));
  } catch {
    return makeDefaultConfig();
  }
}

// A failed write propagates: the caller must not believe the change was kept.
export function saveFallbackConfig(config) {
  const merged = mergeWithDefaults(config);
  writeStorageStrict(FALLBACK_CONFIG_KEY, JSON.stringify(merged));
  return merged;
}
