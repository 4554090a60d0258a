// How the Automation view names and picks library items.

export const FALLBACK_WALLPAPER_ID = "builtin-aurora";
export const EVERY_MONITOR = "*";

export function libraryItems(config) {
  return Array.isArray(config?.wallpapers) ? config.wallpapers : [];
}

export function defaultWallpaperId(config) {
  return libraryItems(config)[0]?.id ?? FALLBACK_WALLPAPER_ID;
}

// The item's title, or `missing` when no item has the id.
export function wallpaperTitle(config, id, missing) {
  const item = libraryItems(config).find((candidate) => candidate.id === id);
  return item ? item.title : missing;
}

export function itemMatchesQuery(item, query) {
  const needle = String(query ?? "")
    .trim()
    .toLowerCase();
  const haystack = `${item.title ?? ""} ${(item.tags ?? []).join(" ")} ${item.codec ?? ""}`.toLowerCase();
  return haystack.includes(needle);
}
