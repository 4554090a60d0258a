// Folder edits of the configuration.

const ID_CHARS = "0123456789abcdefghijklmnopqrstuvwxyz";

// "fld-{epoch ms}-{four base-36 characters}"; `random` gives numbers in [0, 1).
export function newFolderId(nowMs, random = Math.random) {
  let suffix = "";
  for (let i = 0; i < 4; i += 1) suffix += ID_CHARS[Math.floor(random() * ID_CHARS.length) % ID_CHARS.length];
  return `fld-${nowMs}-${suffix}`;
}

// { config, folder } with the new folder appended, or null for a blank name.
export function withFolderCreated(config, name, nowMs, random = Math.random) {
  const trimmed = String(name ?? "").trim();
  if (!trimmed) return null;
  const folder = { id: newFolderId(nowMs, random), name: trimmed, wallpaperIds: [] };
  return { config: { ...config, folders: [...(config.folders ?? []), folder] }, folder };
}

// The folder goes; its items stay in the library.
export function withFolderDeleted(config, folderId) {
  return { ...config, folders: (config.folders ?? []).filter((folder) => folder.id !== folderId) };
}

// The folder's ids followed by the new ones it lacks, in the given order.
export function withItemsInFolder(config, folderId, ids) {
  return {
    ...config,
    folders: (config.folders ?? []).map((folder) => {
      if (folder.id !== folderId) return folder;
      const merged = [...new Set([...(folder.wallpaperIds ?? []), ...ids])];
      return { ...folder, wallpaperIds: merged };
    }),
  };
}
