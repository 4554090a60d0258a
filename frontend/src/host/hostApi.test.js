import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createHostApi, hostApi } from "./hostApi.js";

function installRecordingHost(reply = null) {
  const calls = [];
  window.__LF_HOST__ = {
    invoke: vi.fn((command, args) => {
      calls.push({ command, args });
      return Promise.resolve(reply);
    }),
    listen: vi.fn(() => Promise.resolve(() => {})),
    convertFileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
  };
  return calls;
}

const led = { enabled: true, provider: "wled", host: "10.0.0.2", port: 80 };

// [method, arguments, command, argument object sent]
const COMMANDS = [
  ["appInfo", [], "app_info", {}],
  ["listMonitors", [], "list_monitors", {}],
  ["getConfig", [], "get_config", {}],
  ["saveConfig", [{ version: 2 }], "save_config", { config: { version: 2 } }],
  ["setUiTheme", ["eyecare"], "set_ui_theme", { theme: "eyecare" }],
  ["importFiles", [["/a.mp4"]], "import_files", { paths: ["/a.mp4"] }],
  ["getWallpaperStorageInfo", [], "get_wallpaper_storage_info", {}],
  ["setWallpaperDir", ["/media/wp", true], "set_wallpaper_dir", { newDir: "/media/wp", migrateFiles: true }],
  ["setWallpaperDir", [null, false], "set_wallpaper_dir", { newDir: null, migrateFiles: false }],
  ["openWallpaperDir", [], "open_wallpaper_dir", {}],
  ["scanWallpaperDir", [], "scan_wallpaper_dir", {}],
  [
    "saveCreativeWallpaper",
    [{ title: "Mine", kind: "scene", tags: ["a"], scene: { layers: [] } }],
    "save_creative_wallpaper",
    { id: null, title: "Mine", kind: "scene", tags: ["a"], shader: null, scene: { layers: [] }, thumbnailBase64: null },
  ],
  [
    "saveCreativeWallpaper",
    [{ id: "custom-1", title: "T", kind: "shader", tags: [], shader: { preset: "aurora" }, thumbnailBase64: "AAAA" }],
    "save_creative_wallpaper",
    {
      id: "custom-1",
      title: "T",
      kind: "shader",
      tags: [],
      shader: { preset: "aurora" },
      scene: null,
      thumbnailBase64: "AAAA",
    },
  ],
  ["exportLfp", ["w1", "/out/w1.lfp"], "export_lfp", { wallpaperId: "w1", outPath: "/out/w1.lfp" }],
  ["importLfp", ["/in/p.lfp"], "import_lfp", { lfpPath: "/in/p.lfp" }],
  ["checkFfmpeg", [], "check_ffmpeg", {}],
  ["transcodeVariant", ["w1", 1080], "transcode_variant", { wallpaperId: "w1", targetHeight: 1080 }],
  ["removeWallpaper", ["w1"], "remove_wallpaper", { id: "w1" }],
  ["ensureEngine", [], "ensure_engine", {}],
  ["engineStatus", [], "engine_status", {}],
  ["enginePause", [true], "engine_pause", { paused: true, minutes: null }],
  ["enginePause", [true, 0], "engine_pause", { paused: true, minutes: null }],
  ["enginePause", [true, 29.6], "engine_pause", { paused: true, minutes: 30 }],
  ["enginePause", [true, -5], "engine_pause", { paused: true, minutes: null }],
  ["enginePause", [false, 15], "engine_pause", { paused: false, minutes: null }],
  ["checkLibraryHealth", [], "check_library_health", {}],
  ["removeWallpapers", [["a", "b"]], "remove_wallpapers", { ids: ["a", "b"] }],
  ["nextWallpaper", [], "next_wallpaper", {}],
  ["randomWallpaper", [], "random_wallpaper", {}],
  ["toggleDesktopIcons", [], "toggle_desktop_icons", {}],
  [
    "updateTaskbarAppearance",
    ["acrylic", "#112233", 0.4],
    "update_taskbar_appearance",
    { style: "acrylic", color: "#112233", opacity: 0.4 },
  ],
  ["systemStats", [], "system_stats", {}],
  ["mediaNowPlaying", [], "media_now_playing", {}],
  ["applyWallpaperProfile", ["prof-1"], "apply_wallpaper_profile", { profileId: "prof-1" }],
  ["listRunningApps", [], "list_running_apps", {}],
  [
    "extractWallpaperAccentColor",
    ["w1"],
    "extract_wallpaper_accent_color",
    { wallpaperId: "w1", applySystemAccent: false },
  ],
  [
    "extractWallpaperAccentColor",
    [null, true],
    "extract_wallpaper_accent_color",
    { wallpaperId: null, applySystemAccent: true },
  ],
  ["importWebUrl", ["https://x.test", "X"], "import_web_url", { url: "https://x.test", title: "X" }],
  ["importWebUrl", ["https://x.test"], "import_web_url", { url: "https://x.test", title: null }],
  [
    "syncLockscreenWallpaper",
    ["w1", "data:image/png;base64,AA"],
    "sync_lockscreen_wallpaper",
    { wallpaperId: "w1", snapshotDataUrl: "data:image/png;base64,AA" },
  ],
  ["syncLockscreenWallpaper", [], "sync_lockscreen_wallpaper", { wallpaperId: null, snapshotDataUrl: null }],
  ["registerWindowsScreensaver", [true], "register_windows_screensaver", { enable: true }],
  ["startLanPush", ["w1"], "start_lan_push", { wallpaperId: "w1" }],
  ["stopLanPush", [], "stop_lan_push", {}],
  ["testLedSync", [led, "#ff0000"], "test_led_sync", { config: led, hexColor: "#ff0000" }],
  ["testLedSync", [led], "test_led_sync", { config: led, hexColor: null }],
  ["upcomingSchedulePreview", [], "upcoming_schedule_preview", { days: 7 }],
  ["upcomingSchedulePreview", [3], "upcoming_schedule_preview", { days: 3 }],
  ["exportConfigBackup", ["/b.json"], "export_config_backup", { outPath: "/b.json" }],
  ["importConfigBackup", ["/b.json"], "import_config_backup", { inPath: "/b.json" }],
  [
    "saveSnapshotPng",
    ["data:image/png;base64,AA", "/s.png"],
    "save_snapshot_png",
    { dataUrl: "data:image/png;base64,AA", outPath: "/s.png" },
  ],
  ["audioSpectrum", [], "audio_spectrum", {}],
  ["getWallpaperSurface", ["DISPLAY-1"], "get_wallpaper_surface", { monitorId: "DISPLAY-1" }],
  ["decoderCaps", [], "decoder_caps", {}],
  ["solarTimesToday", [39.9, 116.4], "solar_times_today", { latitude: 39.9, longitude: 116.4 }],
  ["installGnomeExtension", [], "install_gnome_extension", {}],
  ["fetchOnlineCatalog", ["nature"], "fetch_online_catalog", { category: "nature" }],
  ["fetchOnlineCatalog", [], "fetch_online_catalog", { category: null }],
  ["listCrashLogs", [], "list_crash_logs", {}],
  ["clearCrashLogs", [], "clear_crash_logs", {}],
  ["setAutostart", [true], "set_autostart", { enabled: true }],
  ["revealInFolder", ["/a/b.mp4"], "reveal_in_folder", { path: "/a/b.mp4" }],
  ["checkForUpdate", [], "check_for_update", { channel: "stable" }],
  ["checkForUpdate", ["beta"], "check_for_update", { channel: "beta" }],
  [
    "downloadAndVerifyUpdate",
    ["https://x/a.deb", "ab12", "a.deb", false, "tok"],
    "download_and_verify_update",
    {
      assetUrl: "https://x/a.deb",
      expectedSha256: "ab12",
      assetName: "a.deb",
      signedManifest: "tok",
      launchAfter: false,
    },
  ],
  [
    "downloadAndVerifyUpdate",
    ["https://x/a.deb", "ab12", "a.deb"],
    "download_and_verify_update",
    {
      assetUrl: "https://x/a.deb",
      expectedSha256: "ab12",
      assetName: "a.deb",
      signedManifest: null,
      launchAfter: true,
    },
  ],
  ["openExternalUrl", ["https://oxta.cn"], "open_external_url", { url: "https://oxta.cn" }],
  ["getOxtaAccount", [], "get_oxta_account", {}],
  ["loginOxtaAccount", ["me", "pw"], "login_oxta_account", { accountId: "me", password: "pw" }],
  [
    "registerOxtaAccount",
    ["me", "pw", "m@x.test"],
    "register_oxta_account",
    { username: "me", password: "pw", email: "m@x.test" },
  ],
  ["logoutOxtaAccount", [], "logout_oxta_account", {}],
  ["deleteOxtaAccount", ["pw"], "delete_oxta_account", { password: "pw" }],
  ["submitAppFeedback", [{ content: "hi" }], "submit_app_feedback", { input: { content: "hi" } }],
  ["listMyFeedbacks", [], "list_my_feedbacks", {}],
  ["markFeedbackRead", ["f1", false], "mark_feedback_read", { feedbackId: "f1", all: false }],
  ["markFeedbackRead", [], "mark_feedback_read", { feedbackId: null, all: true }],
];

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  delete window.__LF_HOST__;
});

describe("hostApi on the desktop", () => {
  it.each(COMMANDS)("%s(%j) sends %s", async (method, args, command, sent) => {
    const calls = installRecordingHost({ reply: command });
    await expect(hostApi[method](...args)).resolves.toEqual({ reply: command });
    expect(calls).toEqual([{ command, args: sent }]);
  });

  it("covers every command method", () => {
    const local = new Set(["isTelemetryOptIn", "setTelemetryOptIn", "sendOptInTelemetry"]);
    const tested = new Set(COMMANDS.map(([method]) => method));
    expect(Object.keys(hostApi).filter((m) => !local.has(m) && !tested.has(m))).toEqual([]);
  });

  it("passes a rejection through unchanged", async () => {
    window.__LF_HOST__ = { invoke: () => Promise.reject("保存配置失败: 磁盘已满") };
    await expect(hostApi.saveConfig({})).rejects.toBe("保存配置失败: 磁盘已满");
  });

  it("never falls back to the browser store when a host is present", async () => {
    const browser = new Proxy(
      {},
      {
        get: () => () => {
          throw new Error("browser path taken");
        },
      },
    );
    installRecordingHost(true);
    await expect(createHostApi(browser).nextWallpaper()).resolves.toBe(true);
  });
});

describe("telemetry opt-in", () => {
  it("reads and writes the opt-in key", () => {
    expect(hostApi.isTelemetryOptIn()).toBe(false);
    hostApi.setTelemetryOptIn(true);
    expect(window.localStorage.getItem("lumiframe.telemetry.optin.v1")).toBe("1");
    expect(hostApi.isTelemetryOptIn()).toBe(true);
    hostApi.setTelemetryOptIn(false);
    expect(window.localStorage.getItem("lumiframe.telemetry.optin.v1")).toBe("0");
    expect(hostApi.isTelemetryOptIn()).toBe(false);
  });

  it("reads as off when storage throws", () => {
    const spy = vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    try {
      expect(hostApi.isTelemetryOptIn()).toBe(false);
      expect(() => hostApi.setTelemetryOptIn(true)).not.toThrow();
    } finally {
      spy.mockRestore();
    }
  });

  it("sends only when opted in and swallows failures", async () => {
    window.__LF_HOST__ = { invoke: vi.fn(() => Promise.reject("网络错误")) };
    await expect(hostApi.sendOptInTelemetry("app_open")).resolves.toBeUndefined();
    expect(window.__LF_HOST__.invoke).not.toHaveBeenCalled();
    hostApi.setTelemetryOptIn(true);
    await expect(hostApi.sendOptInTelemetry("app_open")).resolves.toBeUndefined();
    expect(window.__LF_HOST__.invoke).toHaveBeenCalledWith("send_optin_telemetry", { event: "app_open" });
  });
});
