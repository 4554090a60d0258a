import { describe, expect, it, vi } from "vitest";
import * as settings from "./settingsActions.js";

const storageInfo = { currentDir: "/home/u/lib", backupsDir: "/home/u/lib/backups", builtinCount: 10 };

function fakeShell({ api = {}, dialogs = {}, desktop = true, english = false } = {}) {
  const state = {
    config: {
      settings: { fpsLimit: 60, autostart: false, ledSync: { enabled: true, port: 1234 }, taskbarColor: "" },
      playlists: [{ id: "pl" }],
      schedule: { rulesEnabled: true, solar: { city: "北京" } },
    },
    storageInfo,
    crashLogs: [{ fileName: "a.log" }],
    decoderCaps: [],
  };
  const toasts = [];
  const busy = [];
  const shell = {
    api: { saveConfig: vi.fn(async (config) => config), ...api },
    getState: () => state,
    setConfig: vi.fn((next) => {
      state.config = typeof next === "function" ? next(state.config) : next;
    }),
    setStorageInfo: vi.fn((info) => (state.storageInfo = info)),
    setCrashLogs: vi.fn((logs) => (state.crashLogs = logs)),
    setDecoderCaps: vi.fn((caps) => (state.decoderCaps = caps)),
    refreshStatus: vi.fn(async () => {}),
    refreshStorageInfo: vi.fn(async () => {}),
    showToast: (message, isError = false) => toasts.push({ message, isError }),
    setBusy: (value) => busy.push(value),
    english,
    desktop,
    dialogs: { open: vi.fn(async () => null), save: vi.fn(async () => null), ...dialogs },
  };
  return { shell, state, toasts, busy };
}

const refusing = (text) => vi.fn(async () => Promise.reject(text));

describe("settings", () => {
  it("a setting is stored by saving the whole config, without a toast", async () => {
    const { shell, state, toasts } = fakeShell();
    await settings.setSetting(shell, "fpsLimit", 30);
    expect(shell.api.saveConfig).toHaveBeenCalledWith({
      ...state.config,
      settings: { ...state.config.settings, fpsLimit: 30 },
    });
    expect(state.config.settings.fpsLimit).toBe(30);
    expect(toasts).toEqual([]);
  });

  it("autostart goes through its command and puts the flag into the working config without a save", async () => {
    const { shell, state, toasts } = fakeShell({ api: { setAutostart: vi.fn(async () => null) } });
    await settings.setSetting(shell, "autostart", true);
    expect(shell.api.setAutostart).toHaveBeenCalledWith(true);
    expect(shell.api.saveConfig).not.toHaveBeenCalled();
    expect(state.config.settings.autostart).toBe(true);
    expect(toasts).toEqual([{ message: "已开启开机自启动", isError: false }]);
  });

  it("a refused autostart leaves the flag and shows the error", async () => {
    const { shell, state, toasts } = fakeShell({ api: { setAutostart: refusing("写入自启动项失败") } });
    await settings.setSetting(shell, "autostart", true);
    expect(state.config.settings.autostart).toBe(false);
    expect(toasts).toEqual([{ message: "写入自启动项失败", isError: true }]);
  });

  it("a lighting field stores the whole record over the defaults", async () => {
    const { shell, state } = fakeShell();
    await settings.setLedField(shell, "provider", "webhook");
    expect(state.config.settings.ledSync).toEqual({
      enabled: true,
      provider: "webhook",
      host: "127.0.0.1",
      port: 1234,
      webhookUrl: "",
      brightness: 0.85,
      smoothing: 0.45,
    });
  });

  it("the lighting test sends the record and the fallback colour, toasts the reply and clears busy", async () => {
    const { shell, toasts, busy } = fakeShell({ api: { testLedSync: vi.fn(async () => "已向 OpenRGB 发送颜色") } });
    await settings.testLedSync(shell);
    expect(shell.api.testLedSync).toHaveBeenCalledWith(expect.objectContaining({ port: 1234 }), "#38bdf8");
    expect(toasts).toEqual([{ message: "已向 OpenRGB 发送颜色", isError: false }]);
    expect(busy).toEqual(["led", false]);
  });
});

describe("the library folder", () => {
  const moved = {
    config: { settings: { wallpaperDir: "/home/u/new" } },
    storage: { currentDir: "/home/u/new", builtinCount: 10 },
    migratedFiles: 14,
  };

  it("a chosen folder is moved to with the migrate switch; reply stored and toasted", async () => {
    const { shell, state, toasts, busy } = fakeShell({
      api: { setWallpaperDir: vi.fn(async () => moved) },
      dialogs: { open: vi.fn(async () => "/home/u/new") },
    });
    const outcome = await settings.changeFolder(shell, false);
    expect(shell.dialogs.open).toHaveBeenCalledWith({
      title: "选择自定义壁纸存储目录",
      directory: true,
      defaultPath: "/home/u/lib",
    });
    expect(shell.api.setWallpaperDir).toHaveBeenCalledWith("/home/u/new", false);
    expect(state.config).toBe(moved.config);
    expect(state.storageInfo).toBe(moved.storage);
    expect(shell.refreshStatus).toHaveBeenCalledWith(true);
    expect(toasts).toEqual([{ message: "已切换壁纸存储目录（迁移 14 个文件，已生成 10 款内置壁纸）", isError: false }]);
    expect(busy).toEqual(["move", false]);
    expect(outcome).toEqual({ ok: true, dir: "/home/u/new", migratedFiles: 14 });
  });

  const noChoice = [null, "", "   ", []];
  for (const answer of noChoice) {
    it(`no move for the dialog answer ${JSON.stringify(answer)}`, async () => {
      const { shell, busy } = fakeShell({
        api: { setWallpaperDir: vi.fn() },
        dialogs: { open: vi.fn(async () => answer) },
      });
      expect(await settings.changeFolder(shell, true)).toBeNull();
      expect(shell.api.setWallpaperDir).not.toHaveBeenCalled();
      expect(busy).toEqual([]);
    });
  }

  it("a failed move shows the native text, keeps config and storage, and clears busy", async () => {
    const text = "保存壁纸存储路径失败: 初始化目标壁纸目录失败: Permission denied";
    const { shell, state, toasts, busy } = fakeShell({
      api: { setWallpaperDir: refusing(text) },
      dialogs: { open: vi.fn(async () => "/root/locked") },
    });
    const before = state.config;
    const outcome = await settings.changeFolder(shell, true);
    expect(outcome).toEqual({ ok: false, error: text });
    expect(state.config).toBe(before);
    expect(state.storageInfo).toBe(storageInfo);
    expect(toasts).toEqual([{ message: text, isError: true }]);
    expect(busy).toEqual(["move", false]);
  });

  it("reset moves to the default folder with its own toast", async () => {
    const { shell, toasts } = fakeShell({ api: { setWallpaperDir: vi.fn(async () => moved) }, english: true });
    await settings.resetFolder(shell, true);
    expect(shell.api.setWallpaperDir).toHaveBeenCalledWith(null, true);
    expect(toasts[0].message).toBe("Restored default exe-adjacent folder (14 file(s) migrated)");
  });
});

describe("crash reports and codecs", () => {
  it("clearing empties the list and toasts the count", async () => {
    const { shell, state, toasts } = fakeShell({ api: { clearCrashLogs: vi.fn(async () => 3) } });
    await settings.clearCrashLogs(shell);
    expect(state.crashLogs).toEqual([]);
    expect(toasts).toEqual([{ message: "已清理 3 份本地崩溃日志", isError: false }]);
  });

  it("a failed clear shows nothing and keeps the list", async () => {
    const { shell, state, toasts } = fakeShell({ api: { clearCrashLogs: refusing("busy") } });
    await settings.clearCrashLogs(shell);
    expect(state.crashLogs).toEqual([{ fileName: "a.log" }]);
    expect(toasts).toEqual([]);
  });

  it("the recheck stores the new list; a failure is ignored", async () => {
    const caps = [{ codec: "AV1", hardware: false, software: true }];
    const ok = fakeShell({ api: { decoderCaps: vi.fn(async () => caps) } });
    await settings.recheckCodecs(ok.shell);
    expect(ok.state.decoderCaps).toBe(caps);
    const failing = fakeShell({ api: { decoderCaps: refusing("gst") } });
    await settings.recheckCodecs(failing.shell);
    expect(failing.state.decoderCaps).toEqual([]);
    expect(failing.toasts).toEqual([]);
  });
});

describe("backups", () => {
  it("desktop export asks where, writes there, refreshes the storage facts", async () => {
    const path = "/home/u/lib/backups/mine.json";
    const { shell, toasts } = fakeShell({
      api: { exportConfigBackup: vi.fn(async () => null) },
      dialogs: { save: vi.fn(async () => path) },
    });
    await settings.exportBackup(shell);
    expect(shell.dialogs.save).toHaveBeenCalledWith({
      defaultPath: "/home/u/lib/backups/lumiframe-backup.json",
      filters: [{ name: "Lumiframe 配置备份", extensions: ["json"] }],
    });
    expect(shell.api.exportConfigBackup).toHaveBeenCalledWith(path);
    expect(shell.refreshStorageInfo).toHaveBeenCalled();
    expect(toasts).toEqual([{ message: "已导出配置备份文件", isError: false }]);
  });

  it("a cancelled export writes nothing", async () => {
    const { shell, toasts } = fakeShell({ api: { exportConfigBackup: vi.fn() } });
    await settings.exportBackup(shell);
    expect(shell.api.exportConfigBackup).not.toHaveBeenCalled();
    expect(toasts).toEqual([]);
  });

  it("the browser downloads the backup", async () => {
    const { shell, toasts } = fakeShell({ desktop: false, api: { exportConfigBackup: vi.fn(async () => null) } });
    await settings.exportBackup(shell);
    expect(shell.api.exportConfigBackup).toHaveBeenCalledWith("lumiframe-backup.json");
    expect(toasts).toEqual([{ message: "已下载配置备份 JSON", isError: false }]);
  });

  it("desktop import restores the chosen file and forces a status refresh", async () => {
    const restored = { settings: { fpsLimit: 24 } };
    const { shell, state, toasts } = fakeShell({
      api: { importConfigBackup: vi.fn(async () => restored) },
      dialogs: { open: vi.fn(async () => "/home/u/lib/backups/lumiframe-backup.json") },
    });
    await settings.importBackup(shell);
    expect(shell.api.importConfigBackup).toHaveBeenCalledWith("/home/u/lib/backups/lumiframe-backup.json");
    expect(state.config).toBe(restored);
    expect(shell.refreshStatus).toHaveBeenCalledWith(true);
    expect(toasts).toEqual([{ message: "已从备份恢复规则与偏好设置", isError: false }]);
  });

  it("a refused desktop import shows the native text", async () => {
    const { shell, toasts } = fakeShell({
      api: { importConfigBackup: refusing("读取备份文件失败: Invalid argument") },
      dialogs: { open: vi.fn(async () => ["/dev/zero"]) },
    });
    await settings.importBackup(shell);
    expect(toasts).toEqual([{ message: "读取备份文件失败: Invalid argument", isError: true }]);
  });

  it("the browser merges the chosen file and saves it", async () => {
    const { shell, state, toasts } = fakeShell({ desktop: false });
    await settings.importBackupText(
      shell,
      JSON.stringify({ settings: { fpsLimit: 24 }, schedule: { solar: { city: "东京" } } }),
    );
    expect(state.config.settings.fpsLimit).toBe(24);
    expect(state.config.playlists).toEqual([{ id: "pl" }]);
    expect(state.config.schedule).toEqual({ rulesEnabled: true, solar: { city: "东京" } });
    expect(toasts).toEqual([{ message: "已导入配置备份", isError: false }]);
  });

  it("a file that is not JSON is refused with 备份文件格式无效", async () => {
    const { shell, toasts } = fakeShell({ desktop: false });
    await settings.importBackupText(shell, "{broken");
    expect(shell.api.saveConfig).not.toHaveBeenCalled();
    expect(toasts).toEqual([{ message: "备份文件格式无效", isError: true }]);
  });
});

it("the usage statistics switch stores the choice and toasts it", () => {
  const { shell, toasts } = fakeShell({ api: { setTelemetryOptIn: vi.fn() } });
  expect(settings.setTelemetry(shell, true)).toBe(true);
  expect(settings.setTelemetry(shell, false)).toBe(false);
  expect(shell.api.setTelemetryOptIn.mock.calls).toEqual([[true], [false]]);
  expect(toasts.map((t) => t.message)).toEqual(["已开启匿名使用统计（不含个人信息）", "已关闭匿名使用统计"]);
});
