// Names and dialog options of the files the studio writes and reads.

const SNAPSHOT_FALLBACK = "lumiframe-studio";
const PACKAGE_FALLBACK = "lumiframe.lfp";
export const IMAGE_EXTENSIONS = Object.freeze(["png", "jpg", "jpeg", "webp", "bmp"]);

export function joinDialogPath(folder, name) {
  if (!folder) return name;
  const separator = folder.includes("\\") ? "\\" : "/";
  return `${folder.replace(/[\\/]+$/, "")}${separator}${name}`;
}

// The trimmed title with the characters file systems refuse replaced by "_".
export function studioSnapshotStem(title) {
  const trimmed = String(title ?? "").trim();
  return trimmed ? trimmed.replace(/[\\/:*?"<>|]/g, "_") : SNAPSHOT_FALLBACK;
}

// Folders: {wallpaperDir, exportsDir, snapshotsDir} (any may be empty).
export function snapshotDialog(folders, stem) {
  return {
    defaultPath: joinDialogPath(folders.snapshotsDir || folders.wallpaperDir, `${stem}.png`),
    filters: [{ name: "PNG 高清图片", extensions: ["png"] }],
  };
}

export function packageDialog(folders, title) {
  const name = title ? `${title}.lfp` : PACKAGE_FALLBACK;
  return {
    defaultPath: joinDialogPath(folders.exportsDir || folders.wallpaperDir, name),
    filters: [{ name: "Lumiframe 壁纸包", extensions: ["lfp"] }],
  };
}

export function backgroundImageDialog(folders) {
  return {
    multiple: false,
    defaultPath: folders.wallpaperDir || undefined,
    filters: [{ name: "图片文件", extensions: [...IMAGE_EXTENSIONS] }],
  };
}
