// Options of the native file dialogs the view opens ({title, multiple, directory, defaultPath,
// filters}).

import { joinPath } from "../../model/formatters.js";

export const MEDIA_EXTENSIONS = Object.freeze([
  "mp4",
  "mkv",
  "webm",
  "mov",
  "wmv",
  "avi",
  "jpg",
  "jpeg",
  "png",
  "bmp",
  "webp",
  "html",
  "htm",
  "lfp",
]);

const PACKAGE_FILTER = Object.freeze({ name: "Lumiframe 壁纸包", extensions: ["lfp"] });

const folderOf = (storage, key) => storage?.[key] || storage?.currentDir || undefined;

export function importMediaOptions(storage) {
  return {
    multiple: true,
    defaultPath: storage?.currentDir || undefined,
    filters: [{ name: "壁纸文件", extensions: [...MEDIA_EXTENSIONS] }],
  };
}

export function importPackageOptions(storage) {
  return { multiple: false, defaultPath: folderOf(storage, "exportsDir"), filters: [PACKAGE_FILTER] };
}

export function exportPackageOptions(storage, title) {
  return { defaultPath: joinPath(folderOf(storage, "exportsDir"), `${title}.lfp`), filters: [PACKAGE_FILTER] };
}

export function snapshotOptions(storage, stem) {
  return {
    defaultPath: joinPath(folderOf(storage, "snapshotsDir"), `${stem}.png`),
    filters: [{ name: "PNG 高清图片", extensions: ["png"] }],
  };
}

// A dialog's answer as a list of paths: none, one or several.
export function chosenPaths(answer) {
  if (Array.isArray(answer)) return answer.filter((path) => typeof path === "string" && path);
  return typeof answer === "string" && answer ? [answer] : [];
}
