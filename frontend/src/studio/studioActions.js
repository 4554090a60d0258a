// What the studio's buttons do. `studio`: { api, dialogs {open, save}, desktop, folders,
// showToast, onSaved }. Failures are shown as error toasts. Without the desktop host the browser
// host's save_snapshot_png downloads the picture.

import { backgroundImageDialog, packageDialog, snapshotDialog, studioSnapshotStem } from "./studioFiles.js";
import { saveInput } from "./studioState.js";

const fail = (studio, error) => studio.showToast(String(error?.message ?? error), true);

// Saves the work; `thumbnail` gives the PNG data URL of the stage (or null).
export async function saveWork(studio, state, dispatch, apply, thumbnail) {
  dispatch({ type: "set", changes: { saving: true } });
  try {
    const [, item] = await studio.api.saveCreativeWallpaper(saveInput(state, thumbnail()));
    dispatch({ type: "saved", item });
    await studio.onSaved(item, apply);
  } catch (error) {
    fail(studio, error);
  } finally {
    dispatch({ type: "set", changes: { saving: false } });
  }
}

export async function saveSnapshot(studio, title, dataUrl) {
  if (!dataUrl) {
    studio.showToast("当前画面尚未就绪，请稍后再试", true);
    return;
  }
  const stem = studioSnapshotStem(title);
  try {
    if (!studio.desktop) {
      await studio.api.saveSnapshotPng(dataUrl, `${stem}.png`);
      studio.showToast("已下载高清快照 PNG");
      return;
    }
    const outPath = await studio.dialogs.save(snapshotDialog(studio.folders, stem));
    if (!outPath) return;
    await studio.api.saveSnapshotPng(dataUrl, outPath);
    studio.showToast("已保存高清快照 PNG");
  } catch (error) {
    fail(studio, error);
  }
}

export async function exportPackage(studio, editingId, title) {
  if (!editingId) {
    studio.showToast("请先点击“保存到壁纸库”，再导出壁纸包", true);
    return;
  }
  try {
    const outPath = await studio.dialogs.save(packageDialog(studio.folders, title));
    if (!outPath) return;
    await studio.api.exportLfp(editingId, outPath);
    studio.showToast("已导出壁纸包文件");
  } catch (error) {
    fail(studio, error);
  }
}

export async function chooseBackgroundImage(studio, dispatch) {
  try {
    const answer = await studio.dialogs.open(backgroundImageDialog(studio.folders));
    const path = Array.isArray(answer) ? answer[0] : answer;
    if (path) dispatch({ type: "backgroundImage", path });
  } catch (error) {
    fail(studio, error);
  }
}
