import { describe, expect, it, vi } from "vitest";
import { chooseBackgroundImage, exportPackage, saveSnapshot, saveWork } from "./studioActions.js";
import { initialStudioState, studioReducer } from "./studioState.js";

function fakeStudio({ desktop = true, saveAnswer = "/out/file", openAnswer = "/p/lake.png", api = {} } = {}) {
  const toasts = [];
  const studio = {
    desktop,
    folders: { wallpaperDir: "/lib", exportsDir: "/lib/exports", snapshotsDir: "" },
    dialogs: { save: vi.fn(async () => saveAnswer), open: vi.fn(async () => openAnswer) },
    api: {
      saveCreativeWallpaper: vi.fn(async (input) => [{ wallpapers: [] }, { id: "saved-1", title: input.title }]),
      saveSnapshotPng: vi.fn(async () => null),
      exportLfp: vi.fn(async () => null),
      ...api,
    },
    showToast: (message, isError = false) => toasts.push([message, isError]),
    onSaved: vi.fn(async () => {}),
  };
  return { studio, toasts };
}

function recorder(state) {
  const log = { state };
  log.dispatch = (action) => {
    log.state = studioReducer(log.state, action);
    (log.savingSeen ??= []).push(log.state.saving);
  };
  return log;
}

describe("saveWork", () => {
  it("saves with the thumbnail, then edits the saved item and hands it on", async () => {
    const { studio } = fakeStudio();
    const view = recorder(initialStudioState(undefined));
    await saveWork(studio, view.state, view.dispatch, true, () => "data:image/png;base64,QQ");
    expect(studio.api.saveCreativeWallpaper).toHaveBeenCalledWith(
      expect.objectContaining({ id: null, kind: "scene", thumbnailBase64: "data:image/png;base64,QQ" }),
    );
    expect(view.state.editingId).toBe("saved-1");
    expect(studio.onSaved).toHaveBeenCalledWith({ id: "saved-1", title: "我的动态场景" }, true);
    expect(view.savingSeen[0]).toBe(true);
    expect(view.state.saving).toBe(false);
  });

  it("shows a refusal unchanged and keeps the page", async () => {
    const { studio, toasts } = fakeStudio({
      api: { saveCreativeWallpaper: vi.fn(async () => Promise.reject("保存创作壁纸失败: disk full")) },
    });
    const view = recorder(initialStudioState(undefined));
    await saveWork(studio, view.state, view.dispatch, false, () => null);
    expect(toasts).toEqual([["保存创作壁纸失败: disk full", true]]);
    expect(view.state).toMatchObject({ editingId: null, saving: false });
    expect(studio.onSaved).not.toHaveBeenCalled();
  });
});

describe("saveSnapshot", () => {
  it.each([
    ["no picture", { desktop: true }, "  ", null, [["当前画面尚未就绪，请稍后再试", true]], null],
    ["desktop host", { desktop: true }, "   ", "data:x", [["已保存高清快照 PNG", false]], "/out/file"],
    ["cancelled dialog", { desktop: true, saveAnswer: null }, "湖", "data:x", [], null],
    ["browser", { desktop: false }, "  ", "data:x", [["已下载高清快照 PNG", false]], "lumiframe-studio.png"],
  ])("%s", async (_, options, title, dataUrl, toastsSeen, writtenTo) => {
    const { studio, toasts } = fakeStudio(options);
    await saveSnapshot(studio, title, dataUrl);
    expect(toasts).toEqual(toastsSeen);
    if (writtenTo) expect(studio.api.saveSnapshotPng).toHaveBeenCalledWith("data:x", writtenTo);
    else expect(studio.api.saveSnapshotPng).not.toHaveBeenCalled();
  });

  it("opens the dialog on the snapshot name in the library folder", async () => {
    const { studio } = fakeStudio();
    await saveSnapshot(studio, "   ", "data:x");
    expect(studio.dialogs.save.mock.calls[0][0].defaultPath).toBe("/lib/lumiframe-studio.png");
  });
});

describe("exportPackage", () => {
  it("before the first save only tells what to do", async () => {
    const { studio, toasts } = fakeStudio();
    await exportPackage(studio, null, "湖");
    expect(toasts).toEqual([["请先点击“保存到壁纸库”，再导出壁纸包", true]]);
    expect(studio.dialogs.save).not.toHaveBeenCalled();
  });

  it.each([
    ["exports the stored item", {}, "/out/file", [["已导出壁纸包文件", false]]],
    ["a cancelled dialog ends it", { saveAnswer: null }, null, []],
    [
      "a refusal is shown",
      { api: { exportLfp: vi.fn(async () => Promise.reject(new Error("导出失败"))) } },
      "/out/file",
      [["导出失败", true]],
    ],
  ])("%s", async (_, options, path, toastsSeen) => {
    const { studio, toasts } = fakeStudio(options);
    await exportPackage(studio, "saved-1", "湖");
    expect(studio.dialogs.save.mock.calls[0][0].defaultPath).toBe("/lib/exports/湖.lfp");
    if (path) expect(studio.api.exportLfp).toHaveBeenCalledWith("saved-1", path);
    expect(toasts).toEqual(toastsSeen);
  });
});

describe("chooseBackgroundImage", () => {
  it.each([
    ["a chosen picture", "/p/lake.png", "/p/lake.png"],
    ["a list answer", ["/p/a.jpg"], "/p/a.jpg"],
    ["a cancelled dialog", null, undefined],
  ])("%s", async (_, answer, image) => {
    const { studio } = fakeStudio({ openAnswer: answer });
    const view = recorder(initialStudioState(undefined));
    await chooseBackgroundImage(studio, view.dispatch);
    expect(view.state.scene.backgroundImage).toBe(image);
  });
});
