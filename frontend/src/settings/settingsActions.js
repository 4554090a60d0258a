// What the Settings view's controls do. Each action takes `shell`: { api, getState, setConfig,
// setStorageInfo, setCrashLogs, setDecoderCaps, refreshStatus, refreshStorageInfo, showToast,
// setBusy, english, desktop, dialogs {open, save} }. Rejections become error toasts unless
// said otherwise; the busy flag is always cleared.

import { chosenPaths } from "../library/logic/fileDialogs.js";
import { saveConfigAndRefresh } from "../shell/saveConfig.js";
import {
  BACKUP_FILE,
  backupExportOptions,
  backupImportOptions,
  folderDialogOptions,
  ledRecord,
  parseBackup,
  withBackupMerged,
  withSetting,
} from "./logic/settingsRules.js";
import { settingsToasts } from "./settingsTexts.js";

const currentConfig = (shell) => shell.getState().config;
const storage = (shell) => shell.getState().storageInfo;
const toasts = (shell) => settingsToasts(shell.english);
const failed = (shell, error) => shell.showToast(String(error), true);

async function attempt(shell, work) {
  try {
    await work();
  } catch (error) {
    failed(shell, error);
  }
}

async function busyWhile(shell, key, work) {
  shell.setBusy(key);
  try {
    await work();
  } catch (error) {
    failed(shell, error);
  } finally {
    shell.setBusy(false);
  }
}

export async function setAutostart(shell, on) {
  await attempt(shell, async () => {
    await shell.api.setAutostart(on);
    shell.setConfig((config) => withSetting(config, "autostart", on));
    shell.showToast(toasts(shell).autostart(on));
  });
}

// Stores one setting by saving the whole config; autostart goes through its command instead.
export function setSetting(shell, key, value) {
  if (key === "autostart") return setAutostart(shell, value);
  return saveConfigAndRefresh(shell, withSetting(currentConfig(shell), key, value));
}

export function setLedField(shell, field, value) {
  const record = { ...ledRecord(currentConfig(shell).settings), [field]: value };
  return setSetting(shell, "ledSync", record);
}

// Moves the library to `folder` (null: the default folder). Resolves with the outcome the view
// shows: {ok: true, dir, migratedFiles} or {ok: false, error}.
async function moveLibrary(shell, folder, migrate, toast) {
  shell.setBusy("move");
  try {
    const result = await shell.api.setWallpaperDir(folder, migrate);
    shell.setConfig(result.config);
    shell.setStorageInfo(result.storage);
    await shell.refreshStatus(true);
    shell.showToast(toast(result));
    return { ok: true, dir: result.storage?.currentDir ?? folder ?? "", migratedFiles: result.migratedFiles };
  } catch (error) {
    failed(shell, error);
    return { ok: false, error: String(error) };
  } finally {
    shell.setBusy(false);
  }
}

// Resolves with the move's outcome, or null when no folder was chosen.
export async function changeFolder(shell, migrate) {
  let answer;
  try {
    answer = await shell.dialogs.open(folderDialogOptions(storage(shell), shell.english));
  } catch (error) {
    failed(shell, error);
    return null;
  }
  const [folder] = chosenPaths(answer);
  if (!folder || !folder.trim()) return null;
  return moveLibrary(shell, folder, migrate, toasts(shell).folderMoved);
}

export function resetFolder(shell, migrate) {
  return moveLibrary(shell, null, migrate, toasts(shell).folderReset);
}

// Flips the opt-in and resolves with the new state.
export function setTelemetry(shell, on) {
  shell.api.setTelemetryOptIn(on);
  shell.showToast(toasts(shell).telemetry(on));
  return on;
}

export async function refreshCrashLogs(shell) {
  await attempt(shell, async () => shell.setCrashLogs(await shell.api.listCrashLogs()));
}

// A failed clear is not shown and leaves the list.
export async function clearCrashLogs(shell) {
  try {
    const count = await shell.api.clearCrashLogs();
    shell.setCrashLogs([]);
    shell.showToast(toasts(shell).crashCleared(count));
  } catch {
    // the list stays as it was
  }
}

export async function testLedSync(shell) {
  const settings = currentConfig(shell).settings ?? {};
  await busyWhile(shell, "led", async () => {
    const message = await shell.api.testLedSync(ledRecord(settings), settings.taskbarColor || "#38bdf8");
    shell.showToast(String(message));
  });
}

export async function installGnomeExtension(shell) {
  await attempt(shell, async () => {
    const folder = await shell.api.installGnomeExtension();
    shell.showToast(toasts(shell).gnomeInstalled(folder));
  });
}

export async function exportBackup(shell) {
  await attempt(shell, async () => {
    if (!shell.desktop) {
      await shell.api.exportConfigBackup(BACKUP_FILE);
      shell.showToast(toasts(shell).backupDownloaded);
      return;
    }
    const path = await shell.dialogs.save(backupExportOptions(storage(shell)));
    if (!path) return;
    await shell.api.exportConfigBackup(path);
    await shell.refreshStorageInfo();
    shell.showToast(toasts(shell).backupExported);
  });
}

// Desktop: the chosen backup file is restored by the native side.
export async function importBackup(shell) {
  await attempt(shell, async () => {
    const paths = chosenPaths(await shell.dialogs.open(backupImportOptions(storage(shell))));
    if (paths.length !== 1) return;
    shell.setConfig(await shell.api.importConfigBackup(paths[0]));
    await shell.refreshStatus(true);
    shell.showToast(toasts(shell).backupRestored);
  });
}

// Browser: the text of the chosen file, laid over the working config and saved.
export async function importBackupText(shell, text) {
  let backup;
  try {
    backup = parseBackup(text);
  } catch (error) {
    shell.showToast(error.message, true);
    return;
  }
  await saveConfigAndRefresh(shell, withBackupMerged(currentConfig(shell), backup), toasts(shell).backupImported);
}

export async function recheckCodecs(shell) {
  try {
    shell.setDecoderCaps(await shell.api.decoderCaps());
  } catch {
    // the codec list is informative only
  }
}

export function bindSettingsActions(shell) {
  const bind =
    (action) =>
    (...args) =>
      action(shell, ...args);
  return {
    setSetting: bind(setSetting),
    setLedField: bind(setLedField),
    changeFolder: bind(changeFolder),
    resetFolder: bind(resetFolder),
    setTelemetry: bind(setTelemetry),
    refreshCrashLogs: bind(refreshCrashLogs),
    clearCrashLogs: bind(clearCrashLogs),
    testLedSync: bind(testLedSync),
    installGnomeExtension: bind(installGnomeExtension),
    exportBackup: bind(exportBackup),
    importBackup: bind(importBackup),
    importBackupText: bind(importBackupText),
    recheckCodecs: bind(recheckCodecs),
    isTelemetryOptIn: () => shell.api.isTelemetryOptIn(),
  };
}
