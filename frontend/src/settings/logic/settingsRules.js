// Rules of the Settings view: shown values of missing settings, the lighting record, the
// backup merge of the browser, and the codec states.

import { defaultLedSync } from "../../model/defaultConfig.js";
import { joinPath } from "../../model/formatters.js";

export const OPENRGB_DEFAULT_PORT = 6742;
export const FPS_OPTIONS = Object.freeze([24, 30, 60, 120]);
export const VRAM_OPTIONS = Object.freeze([256, 512, 1024, 2048]);
export const TRANSITION_STYLES = Object.freeze(["fade", "slide", "zoom", "none"]);
export const LED_PROVIDERS = Object.freeze(["openRgb", "razerChroma", "webhook"]);
export const BACKUP_FILE = "lumiframe-backup.json";
export const BACKUP_INVALID = "备份文件格式无效";

const onUnlessFalse = (value) => value !== false;

// The settings as the controls show them: missing values take the values the view shows for
// them (the switches below are on unless stored false).
export function shownSettings(settings = {}) {
  return {
    ...settings,
    copyOnImport: onUnlessFalse(settings.copyOnImport),
    pausePerMonitor: onUnlessFalse(settings.pausePerMonitor),
    pauseOnRemoteSession: onUnlessFalse(settings.pauseOnRemoteSession),
    transitionStyle: settings.transitionStyle ?? "fade",
    transitionDurationMs: settings.transitionDurationMs ?? 600,
    lowBatteryPausePercent: settings.lowBatteryPausePercent ?? 20,
    highCpuThreshold: settings.highCpuThreshold ?? 85,
  };
}

export function withSetting(config, key, value) {
  return { ...config, settings: { ...config.settings, [key]: value } };
}

export function ledRecord(settings = {}) {
  return { ...defaultLedSync, ...settings.ledSync };
}

// The port an entry stores: empty, zero or unreadable give the default; others stay in range.
export function ledPort(text) {
  const port = Math.trunc(Number(String(text ?? "").trim()));
  if (!Number.isFinite(port) || port === 0) return OPENRGB_DEFAULT_PORT;
  return Math.min(65535, Math.max(1, port));
}

export const percent = (fraction) => Math.round(Number(fraction || 0) * 100);

// "hardware", "software" or "missing".
export function codecState(caps) {
  if (caps?.hardware) return "hardware";
  if (caps?.software) return "software";
  return "missing";
}

const isRecord = (value) => value !== null && typeof value === "object" && !Array.isArray(value);

// The backup a browser user chose, as a record; anything but a JSON object is refused.
export function parseBackup(text) {
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(BACKUP_INVALID);
  }
  if (!isRecord(parsed)) throw new Error(BACKUP_INVALID);
  return parsed;
}

// The working config with a backup laid over it: its settings over the settings, its
// playlists in place of the playlists when it has them, its schedule over the schedule (and
// its day-phase block over that block).
export function withBackupMerged(config, backup) {
  const next = { ...config, settings: { ...config.settings, ...(isRecord(backup.settings) ? backup.settings : {}) } };
  if (Array.isArray(backup.playlists)) next.playlists = backup.playlists;
  if (isRecord(backup.schedule)) {
    const schedule = config.schedule ?? {};
    next.schedule = { ...schedule, ...backup.schedule };
    if (isRecord(backup.schedule.solar)) next.schedule.solar = { ...schedule.solar, ...backup.schedule.solar };
  }
  return next;
}

const backupsFolder = (storage) => storage?.backupsDir || storage?.currentDir || "";
const BACKUP_FILTER = Object.freeze({ name: "Lumiframe 配置备份", extensions: ["json"] });

export function folderDialogOptions(storage, english) {
  return {
    title: english ? "Select Wallpaper Storage Folder" : "选择自定义壁纸存储目录",
    directory: true,
    defaultPath: storage?.currentDir || undefined,
  };
}

export function backupExportOptions(storage) {
  return { defaultPath: joinPath(backupsFolder(storage), BACKUP_FILE), filters: [BACKUP_FILTER] };
}

export function backupImportOptions(storage) {
  return { multiple: false, defaultPath: backupsFolder(storage) || undefined, filters: [BACKUP_FILTER] };
}
