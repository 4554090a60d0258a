// The built-in catalogue, in catalogue order. It is data/builtin-catalog.json, which the native
// side compiles in too; only the browser store uses it here.

import catalogue from "../../../data/builtin-catalog.json";

// A fresh list on every call, so callers may change what they get.
export function builtinWallpaperList() {
  return structuredClone(catalogue);
}

export function deepFreeze(value) {
  if (value && typeof value === "object") {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

export const builtinWallpapers = deepFreeze(builtinWallpaperList());
