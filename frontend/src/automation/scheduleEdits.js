// Edits of the day-phase slots, the playlists and the schedule switches inside a config.

import { cityPresets } from "../locale/labels.js";
import { libraryItems } from "./library.js";
import { withSchedule } from "./ruleRecords.js";

export const PHASE_SLOTS = Object.freeze(["dawnWallpaperId", "dayWallpaperId", "duskWallpaperId", "nightWallpaperId"]);
export const INTERVAL_CHOICES = Object.freeze([60, 300, 900, 1800, 3600, 14400]);
const NEW_PLAYLIST_ITEMS = 4;

function withoutKey(record, key) {
  const copy = { ...record };
  delete copy[key];
  return copy;
}

export function setScheduleFlag(config, key, value) {
  return withSchedule(config, { [key]: value });
}

function withSolar(config, change) {
  return withSchedule(config, { solar: change({ ...config.schedule?.solar }) });
}

export function setSolarEnabled(config, enabled) {
  return withSolar(config, (solar) => ({ ...solar, enabled }));
}

export function chooseCity(config, cityName) {
  const preset = cityPresets.find((city) => city.name === cityName);
  if (!preset) return config;
  return withSolar(config, (solar) => ({
    ...solar,
    city: preset.name,
    latitude: preset.latitude,
    longitude: preset.longitude,
  }));
}

// The empty choice removes the slot's id: the stored form never holds null.
export function setSlotWallpaper(config, slot, wallpaperId) {
  return withSolar(config, (solar) => {
    if (wallpaperId) return { ...solar, [slot]: wallpaperId };
    return withoutKey(solar, slot);
  });
}

function playlists(config) {
  return Array.isArray(config?.playlists) ? config.playlists : [];
}

function withPlaylists(config, list) {
  return { ...config, playlists: list };
}

function withActivePlaylist(config, id) {
  const schedule = withoutKey(config.schedule ?? {}, "activePlaylistId");
  return { ...config, schedule: id ? { ...schedule, activePlaylistId: id } : schedule };
}

function editPlaylist(config, id, change) {
  return withPlaylists(
    config,
    playlists(config).map((playlist) => (playlist.id === id ? change(playlist) : playlist)),
  );
}

export function activePlaylist(config) {
  const id = config.schedule?.activePlaylistId;
  return playlists(config).find((playlist) => playlist.id === id) ?? null;
}

export function createPlaylist(config, typedName, id) {
  const list = playlists(config);
  const name = String(typedName ?? "").trim() || `我的轮播 ${list.length + 1}`;
  const wallpaperIds = libraryItems(config)
    .slice(0, NEW_PLAYLIST_ITEMS)
    .map((item) => item.id);
  const created = { id, name, wallpaperIds, intervalSecs: 900, shuffle: false };
  const next = withPlaylists(config, [...list, created]);
  return { name, config: activePlaylist(config) ? next : withActivePlaylist(next, id) };
}

export function deletePlaylist(config, id) {
  const remaining = playlists(config).filter((playlist) => playlist.id !== id);
  const next = withPlaylists(config, remaining);
  if (config.schedule?.activePlaylistId !== id) return next;
  return withActivePlaylist(next, remaining[0]?.id);
}

export function activatePlaylist(config, id) {
  return withActivePlaylist(config, id);
}

export function setPlaylistInterval(config, id, intervalSecs) {
  return editPlaylist(config, id, (playlist) => ({ ...playlist, intervalSecs }));
}

export function setPlaylistShuffle(config, id, shuffle) {
  return editPlaylist(config, id, (playlist) => ({ ...playlist, shuffle }));
}

// Adds the item at the end, or takes it out.
export function togglePlaylistItem(config, id, wallpaperId) {
  return editPlaylist(config, id, (playlist) => {
    const ids = playlist.wallpaperIds ?? [];
    const wallpaperIds = ids.includes(wallpaperId) ? ids.filter((x) => x !== wallpaperId) : [...ids, wallpaperId];
    return { ...playlist, wallpaperIds };
  });
}
