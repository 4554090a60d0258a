// Every call to the native side goes through hostApi: one method per command. Without a desktop
// host each method falls back to the in-browser behaviour of ./browserHost.js.

import { createBrowserHost } from "./browserHost.js";
import { invokeCommand, isDesktopHost } from "./hostBridge.js";
import { readStorage, writeStorage } from "../model/storage.js";

export { hostPlatform, invokeCommand, isDesktopHost, listenEvent, mediaUrl } from "./hostBridge.js";

const TELEMETRY_KEY = "lumiframe.telemetry.optin.v1";

// Open-ended unless a positive duration is given.
export function pauseMinutesArg(paused, minutes) {
  return paused === true && typeof minutes === "number" && minutes > 0 ? Math.round(minutes) : null;
}

function orNull(value) {
  return value === undefined ? null : value;
}

// `browser` is the fallback used whenever no desktop host is present at the time of the call.
export function createHostApi(browser = createBrowserHost()) {
  const call = (command, args, fallback) =>
    isDesktopHost() ? invokeCommand(command, args) : Promise.resolve().then(fallback);

  const isTelemetryOptIn = () => readStorage(TELEMETRY_KEY) === "1";

  return {
    appInfo: () => call("app_info", {}, () => browser.appInfo()),
    listMonitors: () => call("list_monitors", {}, () => browser.listMonitors()),
    getConfig: () => call("get_config", {}, () => browser.getConfig()),
    saveConfig: (config) => call("save_config", { config }, () => browser.saveConfig(config)),
    setUiTheme: (theme) => call("set_ui_theme", { theme }, () => browser.setUiTheme(theme)),
    importFiles: (paths) => call("import_files", { paths }, () => browser.importFiles()),
    getWallpaperStorageInfo: () => call("get_wallpaper_storage_info", {}, () => null),
    setWallpaperDir: (newDir, migrateFiles) =>
      call("set_wallpaper_dir", { newDir: orNull(newDir), migrateFiles }, () =>
        browser.fail("仅桌面端支持自定义壁纸存储目录"),
      ),
    openWallpaperDir: () => call("open_wallpaper_dir", {}, () => browser.fail("仅桌面端支持打开本地壁纸目录")),
    scanWallpaperDir: () => call("scan_wallpaper_dir", {}, () => browser.importFiles()),
    saveCreativeWallpaper: (input) =>
      call(
        "save_creative_wallpaper",
        {
          id: orNull(input.id),
          title: input.title,
          kind: input.kind,
          tags: input.tags,
          shader: orNull(input.shader),
          scene: orNull(input.scene),
          thumbnailBase64: orNull(input.thumbnailBase64),
        },
        () => browser.saveCreativeWallpaper(input),
      ),
    exportLfp: (wallpaperId, outPath) =>
      call("export_lfp", { wallpaperId, outPath }, () => browser.fail("移动端请使用导出到系统相册功能")),
    importLfp: (lfpPath) => call("import_lfp", { lfpPath }, () => browser.fail("请在桌面端导入 .lfp 壁纸包")),
    checkFfmpeg: () => call("check_ffmpeg", {}, () => false),
    transcodeVariant: (wallpaperId, targetHeight) =>
      call("transcode_variant", { wallpaperId, targetHeight }, () => browser.fail("仅桌面端支持转码生成流畅版本")),
    removeWallpaper: (id) => call("remove_wallpaper", { id }, () => browser.removeWallpaper(id)),
    ensureEngine: () => call("ensure_engine", {}, () => null),
    engineStatus: () => call("engine_status", {}, () => browser.engineStatus()),
    enginePause: (paused, minutes) => {
      const wholeMinutes = pauseMinutesArg(paused, minutes);
      return call("engine_pause", { paused, minutes: wholeMinutes }, () => browser.enginePause(paused, wholeMinutes));
    },
    checkLibraryHealth: () =>
      call("check_library_health", {}, () => ({ checked: 0, missing: [], duplicates: [], duplicateBytes: 0 })),
    removeWallpapers: (ids) => call("remove_wallpapers", { ids }, () => browser.removeWallpapers(ids)),
    nextWallpaper: () => call("next_wallpaper", {}, () => browser.nextWallpaper()),
    randomWallpaper: () => call("random_wallpaper", {}, () => browser.randomWallpaper()),
    toggleDesktopIcons: () => call("toggle_desktop_icons", {}, () => browser.fail("当前平台暂不支持隐藏桌面图标")),
    updateTaskbarAppearance: (style, color, opacity) =>
      call("update_taskbar_appearance", { style, color, opacity }, () =>
        browser.updateTaskbarAppearance(style, color, opacity),
      ),
    systemStats: () => call("system_stats", {}, () => ({ cpuPercent: 0, memPercent: 0 })),
    mediaNowPlaying: () =>
      call("media_now_playing", {}, () => ({ title: "", artist: "", album: "", playing: false, sourceApp: "" })),
    applyWallpaperProfile: (profileId) =>
      call("apply_wallpaper_profile", { profileId }, () => browser.applyWallpaperProfile(profileId)),
    listRunningApps: () => call("list_running_apps", {}, () => []),
    extractWallpaperAccentColor: (wallpaperId, applySystemAccent = false) =>
      call("extract_wallpaper_accent_color", { wallpaperId: orNull(wallpaperId), applySystemAccent }, () =>
        browser.extractWallpaperAccentColor(wallpaperId),
      ),
    importWebUrl: (url, title) =>
      call("import_web_url", { url, title: orNull(title) }, () => browser.importWebUrl(url, title)),
    syncLockscreenWallpaper: (wallpaperId, snapshotDataUrl) =>
      call(
        "sync_lockscreen_wallpaper",
        { wallpaperId: orNull(wallpaperId), snapshotDataUrl: orNull(snapshotDataUrl) },
        () => browser.fail("仅 Windows 桌面端支持一键同步系统锁屏壁纸"),
      ),
    registerWindowsScreensaver: (enable) =>
      call("register_windows_screensaver", { enable }, () => browser.fail("仅 Windows 桌面端支持注册 .scr 系统屏保")),
    startLanPush: (wallpaperId) =>
      call("start_lan_push", { wallpaperId }, () => browser.fail("仅桌面端支持局域网扫码推送壁纸到手机")),
    stopLanPush: () => call("stop_lan_push", {}, () => null),
    testLedSync: (config, hexColor) =>
      call("test_led_sync", { config, hexColor: orNull(hexColor) }, () =>
        browser.fail("仅桌面端支持外设 RGB 灯效联动"),
      ),
    upcomingSchedulePreview: (days = 7) =>
      call("upcoming_schedule_preview", { days }, () => browser.upcomingSchedulePreview(days)),
    exportConfigBackup: (outPath) => call("export_config_backup", { outPath }, () => browser.exportConfigBackup()),
    importConfigBackup: (inPath) => call("import_config_backup", { inPath }, () => browser.getConfig()),
    saveSnapshotPng: (dataUrl, outPath) =>
      call("save_snapshot_png", { dataUrl, outPath }, () => browser.saveSnapshotPng(dataUrl, outPath)),
    audioSpectrum: () =>
      call("audio_spectrum", {}, () => ({ bands: new Array(16).fill(0), bass: 0, mid: 0, treble: 0, active: false })),
    getWallpaperSurface: (monitorId) => call("get_wallpaper_surface", { monitorId }, () => null),
    decoderCaps: () => call("decoder_caps", {}, () => browser.decoderCaps()),
    solarTimesToday: (latitude, longitude) =>
      call("solar_times_today", { latitude, longitude }, () => browser.solarTimesToday(latitude, longitude)),
    installGnomeExtension: () =>
      call("install_gnome_extension", {}, () => browser.fail("仅 Linux 桌面支持安装 GNOME 扩展")),
    fetchOnlineCatalog: (category) =>
      call("fetch_online_catalog", { category: orNull(category) }, () => browser.fetchOnlineCatalog(category)),
    isTelemetryOptIn,
    setTelemetryOptIn: (on) => writeStorage(TELEMETRY_KEY, on ? "1" : "0"),
    sendOptInTelemetry: (event) => {
      if (!isTelemetryOptIn()) return Promise.resolve();
      const sent = isDesktopHost()
        ? invokeCommand("send_optin_telemetry", { event })
        : Promise.resolve().then(() => browser.sendTelemetry(event));
      return sent.then(
        () => undefined,
        () => undefined,
      );
    },
    listCrashLogs: () => call("list_crash_logs", {}, () => []),
    clearCrashLogs: () => call("clear_crash_logs", {}, () => 0),
    setAutostart: (enabled) => call("set_autostart", { enabled }, () => null),
    revealInFolder: (path) => call("reveal_in_folder", { path }, () => null),
    checkForUpdate: (channel = "stable") =>
      call("check_for_update", { channel }, () => browser.checkForUpdate(channel)),
    downloadAndVerifyUpdate: (assetUrl, expectedSha256, assetName, launchAfter = true, signedManifest) =>
      call(
        "download_and_verify_update",
        { assetUrl, expectedSha256, assetName, signedManifest: orNull(signedManifest), launchAfter },
        () => browser.fail("仅桌面客户端支持内置 Ed25519 + SHA-256 校验安装"),
      ),
    openExternalUrl: (url) => call("open_external_url", { url }, () => browser.openExternalUrl(url)),
    getOxtaAccount: () =>
      call("get_oxta_account", {}, () => ({ loggedIn: false, sub: "", name: "", email: "", role: "" })),
    loginOxtaAccount: (accountId, password) =>
      call("login_oxta_account", { accountId, password }, () => browser.fail("请在桌面客户端或官网登录 Oxta 通行证")),
    registerOxtaAccount: (username, password, email) =>
      call("register_oxta_account", { username, password, email }, () =>
        browser.fail("请在桌面客户端或官网注册 Oxta 通行证"),
      ),
    logoutOxtaAccount: () => call("logout_oxta_account", {}, () => null),
    deleteOxtaAccount: (password) =>
      call("delete_oxta_account", { password }, () => browser.fail("请在桌面客户端或官网执行账号注销")),
    submitAppFeedback: (input) =>
      call("submit_app_feedback", { input }, () => browser.fail("请在桌面客户端登录或前往官网提交意见反馈")),
    listMyFeedbacks: () => call("list_my_feedbacks", {}, () => ({ items: [], unread_count: 0 })),
    markFeedbackRead: (feedbackId, all = true) =>
      call("mark_feedback_read", { feedbackId: orNull(feedbackId), all }, () => null),
  };
}

export const hostApi = createHostApi();
