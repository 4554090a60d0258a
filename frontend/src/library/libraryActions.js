// What the Library view's buttons do. Each action takes `shell`: { api, getState, setConfig,
// refreshStatus, refreshStorageInfo, showToast, setBusy, dispatch (the view state's reducer),
// english, desktop, dialogs {open, save}, importPaths, setView, clipboard, qrDataUrl, now }.
// Rejections become error toasts; the busy flag is always cleared.

import { saveConfigAndRefresh } from "../shell/saveConfig.js";
import { needsMonitorChoice, withItemApplied, EVERY_MONITOR } from "./logic/applyWallpaper.js";
import {
  tagFromInput,
  withSelectionFavourite,
  withSelectionInPlaylist,
  withSelectionRemoved,
  withSelectionTagged,
} from "./logic/batch.js";
import { catalogEntries, catalogEntryTexts, catalogInstallInput } from "./logic/catalog.js";
import {
  chosenPaths,
  exportPackageOptions,
  importMediaOptions,
  importPackageOptions,
  snapshotOptions,
} from "./logic/fileDialogs.js";
import { withFolderCreated, withFolderDeleted, withItemsInFolder } from "./logic/folders.js";
import { libraryToasts } from "./logic/libraryTexts.js";
import { snapshotStem } from "./logic/snapshot.js";

const currentConfig = (shell) => shell.getState().config;
const storage = (shell) => shell.getState().storageInfo;
const toasts = (shell) => libraryToasts(shell.english);
const set = (shell, changes) => shell.dispatch({ type: "set", changes });

async function busyWhile(shell, key, work) {
  shell.setBusy(key);
  try {
    await work();
  } catch (error) {
    shell.showToast(String(error), true);
  } finally {
    shell.setBusy(false);
  }
}

async function attempt(shell, work) {
  try {
    await work();
  } catch (error) {
    shell.showToast(String(error), true);
  }
}

export async function applyToMonitor(shell, item, monitorId) {
  const next = withItemApplied(currentConfig(shell), item, monitorId, shell.now().toISOString());
  set(shell, { monitorChoiceItem: null });
  await saveConfigAndRefresh(shell, next, toasts(shell).applied(item.title));
}

export async function chooseAndApply(shell, item) {
  if (needsMonitorChoice(currentConfig(shell), shell.getState().monitors)) {
    set(shell, { monitorChoiceItem: item });
    return;
  }
  await applyToMonitor(shell, item, EVERY_MONITOR);
}

export async function importMedia(shell) {
  if (!shell.desktop) {
    shell.showToast(toasts(shell).browserImport);
    return;
  }
  await attempt(shell, async () => {
    const paths = chosenPaths(await shell.dialogs.open(importMediaOptions(storage(shell))));
    if (paths.length) await shell.importPaths(paths);
  });
}

export async function importPackage(shell) {
  await attempt(shell, async () => {
    const [path] = chosenPaths(await shell.dialogs.open(importPackageOptions(storage(shell))));
    if (!path) return;
    await busyWhile(shell, "package", async () => {
      const [config, item] = await shell.api.importLfp(path);
      shell.setConfig(config);
      await shell.refreshStorageInfo();
      shell.showToast(toasts(shell).packageImported(item?.title ?? ""));
    });
  });
}

export async function openFolder(shell) {
  await attempt(shell, () => shell.api.openWallpaperDir());
}

export async function scanFolder(shell) {
  await busyWhile(shell, "scan", async () => {
    const result = await shell.api.scanWallpaperDir();
    shell.setConfig(result.config);
    await shell.refreshStorageInfo();
    shell.showToast(toasts(shell).scanned(result.added?.length ?? 0));
  });
}

export async function toggleFavourite(shell, item) {
  const config = currentConfig(shell);
  const wallpapers = config.wallpapers.map((entry) =>
    entry.id === item.id ? { ...entry, favorite: !entry.favorite } : entry,
  );
  await saveConfigAndRefresh(shell, { ...config, wallpapers });
}

export async function exportPackage(shell, item) {
  await attempt(shell, async () => {
    const path = await shell.dialogs.save(exportPackageOptions(storage(shell), item.title));
    if (!path) return;
    await shell.api.exportLfp(item.id, path);
    await shell.refreshStorageInfo();
    shell.showToast(toasts(shell).exported(item.title));
  });
}

export async function optimise(shell, item) {
  await busyWhile(shell, "optimise", async () => {
    const config = await shell.api.transcodeVariant(item.id, Number(item.height) > 2160 ? 2160 : 1080);
    shell.setConfig(config);
    shell.showToast(toasts(shell).optimised(item.title));
  });
}

export async function revealFile(shell, item) {
  try {
    await shell.api.revealInFolder(item.path);
  } catch {
    // the file manager is a convenience
  }
}

export async function removeItem(shell, item) {
  await attempt(shell, async () => {
    shell.setConfig(await shell.api.removeWallpaper(item.id));
    await shell.refreshStatus(false);
    shell.showToast(toasts(shell).removed);
  });
}

export async function createFolder(shell, name) {
  const created = withFolderCreated(currentConfig(shell), name, shell.now().getTime());
  if (!created) return;
  set(shell, { newFolderName: "", folderFilter: created.folder.id });
  await saveConfigAndRefresh(shell, created.config, toasts(shell).folderCreated(created.folder.name));
}

export async function deleteFolder(shell, folderId) {
  shell.dispatch({ type: "folderDeleted", id: folderId });
  await saveConfigAndRefresh(shell, withFolderDeleted(currentConfig(shell), folderId), toasts(shell).folderDeleted);
}

export async function addSelectionToFolder(shell, folderId, selection) {
  const config = currentConfig(shell);
  const folder = (config.folders ?? []).find((entry) => entry.id === folderId);
  if (!folder || !selection.size) return;
  const next = withItemsInFolder(config, folderId, [...selection]);
  await saveConfigAndRefresh(shell, next, toasts(shell).addedToFolder(selection.size, folder.name));
}

export async function favouriteSelection(shell, selection) {
  if (!selection.size) return;
  const next = withSelectionFavourite(currentConfig(shell), selection);
  await saveConfigAndRefresh(shell, next, toasts(shell).batchFavourite(selection.size));
}

export async function addSelectionToPlaylist(shell, playlistId, selection) {
  const config = currentConfig(shell);
  const playlist = (config.playlists ?? []).find((entry) => entry.id === playlistId);
  if (!playlist || !selection.size) return;
  const next = withSelectionInPlaylist(config, playlistId, selection);
  await saveConfigAndRefresh(shell, next, toasts(shell).addedToPlaylist(selection.size, playlist.name));
}

export async function tagSelection(shell, selection, text) {
  const tag = tagFromInput(text);
  if (!tag || !selection.size) return;
  set(shell, { batchTag: "" });
  const next = withSelectionTagged(currentConfig(shell), selection, tag);
  await saveConfigAndRefresh(shell, next, toasts(shell).tagged(selection.size, tag));
}

export async function removeSelection(shell, selection) {
  const removed = withSelectionRemoved(currentConfig(shell), selection);
  if (!removed) {
    shell.showToast(toasts(shell).builtinRefused, true);
    return;
  }
  set(shell, { batchSelection: new Set() });
  await saveConfigAndRefresh(shell, removed.config, toasts(shell).batchRemoved(selection.size));
}

export async function loadCatalog(shell) {
  set(shell, { catalogLoading: true });
  try {
    set(shell, { catalogItems: catalogEntries(await shell.api.fetchOnlineCatalog()) });
  } catch (error) {
    shell.showToast(error?.message ? String(error.message) : String(error), true);
  } finally {
    set(shell, { catalogLoading: false });
  }
}

// The catalogue loads on first entry while it has no entries.
export async function selectTab(shell, tab, state) {
  set(shell, { tab });
  if (tab === "catalog" && !state.catalogItems.length && !state.catalogLoading) await loadCatalog(shell);
}

export async function installCatalogEntry(shell, entry) {
  await busyWhile(shell, "install", async () => {
    const [config] = await shell.api.saveCreativeWallpaper(catalogInstallInput(entry, shell.english));
    shell.setConfig(config);
    Promise.resolve()
      .then(() => shell.api.sendOptInTelemetry("catalog_install"))
      .catch(() => {});
    shell.showToast(toasts(shell).catalogInstalled(catalogEntryTexts(entry, shell.english).title));
  });
}

export async function startShare(shell, item) {
  await attempt(shell, async () => {
    const session = await shell.api.startLanPush(item.id);
    set(shell, { shareSession: session, shareQr: shell.qrDataUrl ? shell.qrDataUrl(session.shareUrl) : "" });
  });
}

export async function copyShareLink(shell, session) {
  try {
    await shell.clipboard?.writeText(session.shareUrl);
  } catch {
    // the address stays selectable in the dialog
  }
  shell.showToast(toasts(shell).linkCopied);
}

export async function closeShare(shell) {
  set(shell, { shareSession: null, shareQr: "" });
  try {
    await shell.api.stopLanPush();
  } catch {
    // the session ends by itself after its time
  }
}

export async function submitWebUrl(shell, url, title) {
  const address = String(url ?? "").trim();
  if (!address) return;
  await busyWhile(shell, "web", async () => {
    shell.setConfig(await shell.api.importWebUrl(address, String(title ?? "").trim() || null));
    shell.dispatch({ type: "webImported" });
    shell.showToast(toasts(shell).webImported);
  });
}

export async function applyFromPreview(shell, item) {
  set(shell, { previewItem: null });
  await chooseAndApply(shell, item);
}

export async function saveSnapshot(shell, item, dataUrl) {
  if (!dataUrl) {
    shell.showToast(toasts(shell).noSnapshot, true);
    return;
  }
  const stem = snapshotStem(item.title);
  await attempt(shell, async () => {
    if (!shell.desktop) {
      await shell.api.saveSnapshotPng(dataUrl, `${stem}.png`);
      shell.showToast(toasts(shell).snapshotDownloaded);
      return;
    }
    const path = await shell.dialogs.save(snapshotOptions(storage(shell), stem));
    if (!path) return;
    await shell.api.saveSnapshotPng(dataUrl, path);
    await shell.refreshStorageInfo();
    shell.showToast(toasts(shell).snapshotSaved);
  });
}

export async function syncLockscreen(shell, item, dataUrl) {
  await attempt(shell, () => shell.api.syncLockscreenWallpaper(item.id, dataUrl ?? null));
}

export function editInStudio(shell, item) {
  set(shell, { studioItem: item });
  shell.setView("studio");
}

const ACTIONS = {
  applyToMonitor,
  chooseAndApply,
  importMedia,
  importPackage,
  openFolder,
  scanFolder,
  toggleFavourite,
  exportPackage,
  optimise,
  revealFile,
  removeItem,
  createFolder,
  deleteFolder,
  addSelectionToFolder,
  favouriteSelection,
  addSelectionToPlaylist,
  tagSelection,
  removeSelection,
  loadCatalog,
  selectTab,
  installCatalogEntry,
  startShare,
  copyShareLink,
  closeShare,
  submitWebUrl,
  applyFromPreview,
  saveSnapshot,
  syncLockscreen,
  editInStudio,
};

// Every action bound to `shell`.
export function bindLibraryActions(shell) {
  return Object.fromEntries(
    Object.entries(ACTIONS).map(([name, action]) => [name, (...args) => action(shell, ...args)]),
  );
}
