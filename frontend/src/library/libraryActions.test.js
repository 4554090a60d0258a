import { describe, expect, it, vi } from "vitest";
import * as library from "./libraryActions.js";
import { initialLibraryState, libraryReducer } from "./logic/libraryState.js";

const video = { id: "v1", title: "海/浪", kind: "video", width: 3840, height: 2160, path: "/lib/v1.mp4", tags: [] };
const tall = { id: "v2", title: "竖屏", kind: "video", width: 2160, height: 3840, path: "/lib/v2.mp4", tags: [] };
const builtin = { id: "builtin-a", title: "极光", kind: "shader", builtin: true, tags: [] };
const baseConfig = () => ({
  layout: "perMonitor",
  assignments: [{ monitorId: "M1", wallpaperId: "builtin-a", fit: "contain" }],
  wallpapers: [builtin, video, tall],
  playlists: [],
  folders: [],
  schedule: { rules: [] },
});
const storageInfo = { currentDir: "/lib", exportsDir: "/lib/exports", snapshotsDir: "/lib/snapshots" };

// A shell whose store and view state are plain objects; `api` methods default to stored replies.
function fakeShell({ api = {}, desktop = true, monitors = [{ id: "M1" }], dialogs = {}, english = false } = {}) {
  const state = { config: baseConfig(), monitors, storageInfo };
  const view = { current: initialLibraryState };
  const toasts = [];
  const busy = [];
  const shell = {
    api: {
      saveConfig: vi.fn(async (config) => config),
      ...api,
    },
    getState: () => state,
    setConfig: vi.fn((config) => {
      state.config = config;
    }),
    refreshStatus: vi.fn(async () => {}),
    refreshStorageInfo: vi.fn(async () => {}),
    showToast: (message, isError = false) => toasts.push({ message, isError }),
    setBusy: (value) => busy.push(value),
    dispatch: (action) => {
      view.current = libraryReducer(view.current, action);
    },
    english,
    desktop,
    dialogs: { open: vi.fn(async () => null), save: vi.fn(async () => null), ...dialogs },
    importPaths: vi.fn(async () => {}),
    setView: vi.fn(),
    clipboard: { writeText: vi.fn(async () => {}) },
    qrDataUrl: (text) => `qr:${text}`,
    now: () => new Date("2026-05-01T10:00:00.000Z"),
  };
  return { shell, state, view, toasts, busy };
}

describe("applying", () => {
  it("asks for a monitor with a per-monitor layout and two monitors, then applies to the choice", async () => {
    const { shell, state, view, toasts } = fakeShell({ monitors: [{ id: "M1" }, { id: "M2" }] });
    await library.chooseAndApply(shell, video);
    expect(view.current.monitorChoiceItem).toBe(video);
    expect(shell.api.saveConfig).not.toHaveBeenCalled();

    await library.applyToMonitor(shell, video, "M2");
    expect(view.current.monitorChoiceItem).toBeNull();
    expect(state.config.assignments).toEqual([
      { monitorId: "M1", wallpaperId: "builtin-a", fit: "contain" },
      { monitorId: "M2", wallpaperId: "v1", fit: "contain" },
    ]);
    expect(state.config.wallpapers[1].lastUsedAt).toBe("2026-05-01T10:00:00.000Z");
    expect(toasts).toEqual([{ message: "已应用「海/浪」", isError: false }]);
  });

  it("goes straight to every monitor when only one is known", async () => {
    const { shell, state, view } = fakeShell();
    await library.chooseAndApply(shell, video);
    expect(view.current.monitorChoiceItem).toBeNull();
    expect(state.config.assignments).toEqual([{ monitorId: "*", wallpaperId: "v1", fit: "contain" }]);
  });
});

describe("imports", () => {
  it("hands the chosen files to importPaths and does nothing when the dialog is cancelled", async () => {
    const open = vi.fn(async () => ["/m/a.mp4", "/m/b.png"]);
    const { shell } = fakeShell({ dialogs: { open } });
    await library.importMedia(shell);
    expect(open.mock.calls[0][0]).toMatchObject({ multiple: true, defaultPath: "/lib" });
    expect(shell.importPaths).toHaveBeenCalledWith(["/m/a.mp4", "/m/b.png"]);

    open.mockResolvedValueOnce(null);
    await library.importMedia(shell);
    expect(shell.importPaths).toHaveBeenCalledTimes(1);
  });

  it("tells the browser user to use the client", async () => {
    const { shell, toasts } = fakeShell({ desktop: false });
    await library.importMedia(shell);
    expect(shell.dialogs.open).not.toHaveBeenCalled();
    expect(toasts).toEqual([{ message: "请在客户端中导入本地视频或图片", isError: false }]);
  });

  it("imports a package from the exports folder and clears busy after a refusal", async () => {
    const stored = { ...baseConfig(), wallpapers: [] };
    const importLfp = vi
      .fn()
      .mockResolvedValueOnce([stored, { id: "p1", title: "星空" }])
      .mockRejectedValueOnce("导入壁纸包失败: 文件损坏");
    const open = vi.fn(async () => "/lib/exports/星空.lfp");
    const { shell, state, toasts, busy } = fakeShell({ api: { importLfp }, dialogs: { open } });

    await library.importPackage(shell);
    expect(open.mock.calls[0][0]).toMatchObject({ multiple: false, defaultPath: "/lib/exports" });
    expect(importLfp).toHaveBeenCalledWith("/lib/exports/星空.lfp");
    expect(state.config).toBe(stored);
    expect(shell.refreshStorageInfo).toHaveBeenCalled();

    await library.importPackage(shell);
    expect(toasts).toEqual([
      { message: "已导入壁纸包「星空」", isError: false },
      { message: "导入壁纸包失败: 文件损坏", isError: true },
    ]);
    expect(busy).toEqual(["package", false, "package", false]);
  });

  it.each([
    { english: false, added: [{ id: "n1" }, { id: "n2" }], toast: "扫描同步完成：发现并导入 2 个新壁纸" },
    { english: true, added: [], toast: "Wallpaper folder is already up to date" },
  ])("scans the folder ($toast)", async ({ english, added, toast }) => {
    const stored = baseConfig();
    const scanWallpaperDir = vi.fn(async () => ({ config: stored, added, skipped: 0, errors: [] }));
    const { shell, state, toasts } = fakeShell({ api: { scanWallpaperDir }, english });
    await library.scanFolder(shell);
    expect(state.config).toBe(stored);
    expect(toasts).toEqual([{ message: toast, isError: false }]);
  });
});

describe("card actions", () => {
  it.each([
    { item: video, height: 1080 },
    { item: tall, height: 2160 },
  ])("optimises $item.id to $height lines", async ({ item, height }) => {
    const transcodeVariant = vi.fn(async () => baseConfig());
    const { shell, toasts, busy } = fakeShell({ api: { transcodeVariant } });
    await library.optimise(shell, item);
    expect(transcodeVariant).toHaveBeenCalledWith(item.id, height);
    expect(toasts[0].message).toBe(`已为「${item.title}」生成流畅播放版本`);
    expect(busy).toEqual(["optimise", false]);
  });

  it("exports a package to the chosen path", async () => {
    const exportLfp = vi.fn(async () => null);
    const save = vi.fn(async () => "/out/海_浪.lfp");
    const { shell, toasts } = fakeShell({ api: { exportLfp }, dialogs: { save } });
    await library.exportPackage(shell, video);
    expect(save.mock.calls[0][0].defaultPath).toBe("/lib/exports/海/浪.lfp");
    expect(exportLfp).toHaveBeenCalledWith("v1", "/out/海_浪.lfp");
    expect(toasts).toEqual([{ message: "已导出「海/浪.lfp」", isError: false }]);
  });

  it("ignores a failed reveal", async () => {
    const revealInFolder = vi.fn(async () => Promise.reject("打开失败"));
    const { shell, toasts } = fakeShell({ api: { revealInFolder } });
    await library.revealFile(shell, video);
    expect(revealInFolder).toHaveBeenCalledWith("/lib/v1.mp4");
    expect(toasts).toEqual([]);
  });

  it("hands shader items to the studio", () => {
    const { shell, view } = fakeShell();
    library.editInStudio(shell, builtin);
    expect(view.current.studioItem).toBe(builtin);
    expect(shell.setView).toHaveBeenCalledWith("studio");
  });
});

describe("folders and batches", () => {
  it("creates a folder, makes it the filter and deletes it again", async () => {
    const { shell, state, view, toasts } = fakeShell({ english: true });
    shell.dispatch({ type: "set", changes: { newFolderName: " Trips " } });
    await library.createFolder(shell, " Trips ");
    const [folder] = state.config.folders;
    expect(folder).toMatchObject({ name: "Trips", wallpaperIds: [] });
    expect(folder.id).toMatch(/^fld-1777629600000-[0-9a-z]{4}$/);
    expect(view.current).toMatchObject({ newFolderName: "", folderFilter: folder.id });

    await library.deleteFolder(shell, folder.id);
    expect(state.config.folders).toEqual([]);
    expect(view.current.folderFilter).toBe("__all__");
    expect(toasts.map((toast) => toast.message)).toEqual([
      'Created folder "Trips"',
      "Folder removed (wallpapers kept)",
    ]);
  });

  it("refuses to remove built-in items and saves nothing", async () => {
    const { shell, toasts } = fakeShell();
    await library.removeSelection(shell, new Set(["builtin-a"]));
    expect(shell.api.saveConfig).not.toHaveBeenCalled();
    expect(toasts).toEqual([{ message: "内置壁纸不可移除，请选择本地导入或自定义作品", isError: true }]);
  });

  it("counts the whole selection in the removal toast and clears the selection", async () => {
    const { shell, state, view, toasts } = fakeShell();
    shell.dispatch({ type: "set", changes: { batchSelection: new Set(["builtin-a", "v1"]) } });
    await library.removeSelection(shell, view.current.batchSelection);
    expect(state.config.wallpapers.map((item) => item.id)).toEqual(["builtin-a", "v2"]);
    expect(view.current.batchSelection.size).toBe(0);
    expect(toasts).toEqual([{ message: "已移除 2 项壁纸", isError: false }]);
  });

  it("tags without the leading hash and clears the field", async () => {
    const { shell, state, view, toasts } = fakeShell();
    shell.dispatch({ type: "set", changes: { batchTag: "#夜" } });
    await library.tagSelection(shell, new Set(["v1", "v2"]), "#夜");
    expect(state.config.wallpapers.map((item) => item.tags)).toEqual([[], ["夜"], ["夜"]]);
    expect(view.current.batchTag).toBe("");
    expect(toasts[0].message).toBe("已为 2 项壁纸添加标签 #夜");
  });

  it("keeps the edit on screen when the save is refused", async () => {
    const saveConfig = vi.fn(async () => Promise.reject("保存配置失败: 磁盘已满"));
    const { shell, state, toasts } = fakeShell({ api: { saveConfig } });
    await library.favouriteSelection(shell, new Set(["v1"]));
    expect(state.config.wallpapers[1].favorite).toBe(true);
    expect(toasts).toEqual([{ message: "保存配置失败: 磁盘已满", isError: true }]);
  });
});

describe("catalogue", () => {
  const entry = {
    id: "cat-1",
    title: "星河",
    titleEn: "Galaxy",
    kind: "shader",
    tags: ["星"],
    shader: { preset: "nebula" },
  };

  it("loads on the first visit only and shows a refusal with its message", async () => {
    const fetchOnlineCatalog = vi
      .fn()
      .mockResolvedValueOnce({ items: [entry] })
      .mockRejectedValueOnce(new Error("获取云端精选壁纸库失败"));
    const { shell, view, toasts } = fakeShell({ api: { fetchOnlineCatalog } });
    await library.selectTab(shell, "catalog", view.current);
    expect(view.current).toMatchObject({ tab: "catalog", catalogItems: [entry], catalogLoading: false });
    await library.selectTab(shell, "catalog", view.current);
    expect(fetchOnlineCatalog).toHaveBeenCalledTimes(1);

    await library.loadCatalog(shell);
    expect(view.current.catalogItems).toEqual([entry]);
    expect(toasts).toEqual([{ message: "获取云端精选壁纸库失败", isError: true }]);
  });

  it("installs an entry with its English title and ignores a failed usage event", async () => {
    const stored = baseConfig();
    const saveCreativeWallpaper = vi.fn(async () => [stored, { id: "cat-1" }]);
    const sendOptInTelemetry = vi.fn(async () => Promise.reject("offline"));
    const { shell, state, toasts, busy } = fakeShell({
      api: { saveCreativeWallpaper, sendOptInTelemetry },
      english: true,
    });
    await library.installCatalogEntry(shell, entry);
    expect(saveCreativeWallpaper).toHaveBeenCalledWith({
      id: "cat-1",
      title: "Galaxy",
      kind: "shader",
      tags: ["星"],
      shader: { preset: "nebula" },
      scene: null,
    });
    expect(state.config).toBe(stored);
    await vi.waitFor(() => expect(sendOptInTelemetry).toHaveBeenCalledWith("catalog_install"));
    expect(toasts).toEqual([{ message: 'Added "Galaxy" to your library', isError: false }]);
    expect(busy).toEqual(["install", false]);
  });
});

describe("share, web address and snapshots", () => {
  it("opens the share dialog with the QR of the address, copies it and stops the push on close", async () => {
    const session = { shareUrl: "http://192.168.1.5:7788/s/tok", fileName: "v1.mp4", fileSize: 10 };
    const startLanPush = vi.fn(async () => session);
    const stopLanPush = vi.fn(async () => Promise.reject("未在推送"));
    const { shell, view, toasts } = fakeShell({ api: { startLanPush, stopLanPush } });
    await library.startShare(shell, video);
    expect(view.current).toMatchObject({ shareSession: session, shareQr: `qr:${session.shareUrl}` });

    shell.clipboard.writeText.mockRejectedValueOnce(new Error("denied"));
    await library.copyShareLink(shell, session);
    expect(shell.clipboard.writeText).toHaveBeenCalledWith(session.shareUrl);
    expect(toasts).toEqual([{ message: "已复制局域网下载链接", isError: false }]);

    await library.closeShare(shell);
    expect(stopLanPush).toHaveBeenCalled();
    expect(view.current).toMatchObject({ shareSession: null, shareQr: "" });
  });

  it("imports a web address and keeps the dialog open after a refusal", async () => {
    const importWebUrl = vi
      .fn()
      .mockRejectedValueOnce("网页壁纸链接必须以 https:// 或 http:// 开头")
      .mockResolvedValueOnce(baseConfig());
    const { shell, view, toasts, busy } = fakeShell({ api: { importWebUrl } });
    shell.dispatch({ type: "set", changes: { webDialogOpen: true, webUrl: "ftp://x", webTitle: "" } });
    await library.submitWebUrl(shell, " ftp://x ", "  ");
    expect(importWebUrl).toHaveBeenLastCalledWith("ftp://x", null);
    expect(view.current.webDialogOpen).toBe(true);

    await library.submitWebUrl(shell, "https://clock.example", " 钟 ");
    expect(importWebUrl).toHaveBeenLastCalledWith("https://clock.example", "钟");
    expect(view.current).toMatchObject({ webDialogOpen: false, webUrl: "", webTitle: "" });
    expect(toasts.map((toast) => toast.isError)).toEqual([true, false]);
    expect(busy).toEqual(["web", false, "web", false]);

    await library.submitWebUrl(shell, "   ", "");
    expect(importWebUrl).toHaveBeenCalledTimes(2);
  });

  it.each([
    { desktop: true, path: "/pick/a_b_c.png", toast: "已保存高清快照 PNG" },
    { desktop: false, path: "a_b_c.png", toast: "已下载高清快照 PNG" },
  ])("saves a snapshot (desktop $desktop)", async ({ desktop, path, toast }) => {
    const saveSnapshotPng = vi.fn(async () => null);
    const save = vi.fn(async () => "/pick/a_b_c.png");
    const { shell, toasts } = fakeShell({ api: { saveSnapshotPng }, desktop, dialogs: { save } });
    await library.saveSnapshot(shell, { id: "x", title: "a/b:c" }, "data:image/png;base64,AA");
    if (desktop) expect(save.mock.calls[0][0].defaultPath).toBe("/lib/snapshots/a_b_c.png");
    else expect(save).not.toHaveBeenCalled();
    expect(saveSnapshotPng).toHaveBeenCalledWith("data:image/png;base64,AA", path);
    expect(toasts).toEqual([{ message: toast, isError: false }]);
  });

  it("says so when the stage has no picture", async () => {
    const { shell, toasts } = fakeShell();
    await library.saveSnapshot(shell, video, null);
    expect(toasts).toEqual([{ message: "当前壁纸画面暂不支持直接截帧", isError: true }]);
  });
});
