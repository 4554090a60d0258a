// Edits of several selected items at once. `selection` is a Set of ids in the order chosen.

// Clears the selection when every visible item is in it, else selects exactly the visible ones.
export function toggledSelectAll(selection, visibleIds) {
  const allSelected = visibleIds.length > 0 && visibleIds.every((id) => selection.has(id));
  return allSelected ? new Set() : new Set(visibleIds);
}

export function allVisibleSelected(selection, visibleIds) {
  return visibleIds.length > 0 && visibleIds.every((id) => selection.has(id));
}

const mapSelected = (config, selection, change) => ({
  ...config,
  wallpapers: (config.wallpapers ?? []).map((item) => (selection.has(item.id) ? change(item) : item)),
});

export function withSelectionFavourite(config, selection) {
  return mapSelected(config, selection, (item) => (item.favorite ? item : { ...item, favorite: true }));
}

// Appends the selected ids the playlist lacks, in selection order.
export function withSelectionInPlaylist(config, playlistId, selection) {
  return {
    ...config,
    playlists: (config.playlists ?? []).map((playlist) => {
      if (playlist.id !== playlistId) return playlist;
      const ids = playlist.wallpaperIds ?? [];
      const missing = [...selection].filter((id) => !ids.includes(id));
      return { ...playlist, wallpaperIds: [...ids, ...missing] };
    }),
  };
}

// The field's text trimmed and without one leading "#"; empty when nothing is left.
export function tagFromInput(text) {
  return String(text ?? "")
    .trim()
    .replace(/^#/, "")
    .trim();
}

export function withSelectionTagged(config, selection, tag) {
  return mapSelected(config, selection, (item) => {
    const tags = item.tags ?? [];
    return tags.includes(tag) ? item : { ...item, tags: [...tags, tag] };
  });
}

// { config, removedIds } without the selected items that are not built-in, their assignments,
// schedule rules and playlist entries (folders keep their ids); null when only built-in
// items are selected.
export function withSelectionRemoved(config, selection) {
  const wallpapers = config.wallpapers ?? [];
  const removedIds = new Set(wallpapers.filter((item) => selection.has(item.id) && !item.builtin).map((i) => i.id));
  if (!removedIds.size) return null;
  const kept = (entry) => !removedIds.has(entry.wallpaperId);
  const schedule = config.schedule
    ? { ...config.schedule, rules: (config.schedule.rules ?? []).filter(kept) }
    : config.schedule;
  return {
    removedIds,
    config: {
      ...config,
      wallpapers: wallpapers.filter((item) => !removedIds.has(item.id)),
      assignments: (config.assignments ?? []).filter(kept),
      schedule,
      playlists: (config.playlists ?? []).map((playlist) => ({
        ...playlist,
        wallpaperIds: (playlist.wallpaperIds ?? []).filter((id) => !removedIds.has(id)),
      })),
    },
  };
}
