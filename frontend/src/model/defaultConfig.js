// Defaults of the front end: the configuration used without a native host and the neutral
// lighting and adjustment records.

import { builtinWallpaperList, deepFreeze } from "./builtinWallpapers.js";

// Set from package.json at build time.
export const APP_VERSION = __APP_VERSION__;

export const defaultLedSync = Object.freeze({
  enabled: false,
  provider: "openRgb",
  host: "127.0.0.1",
  port: 6742,
  webhookUrl: "",
  brightness: 0.85,
  smoothing: 0.45,
});

export { defaultAdjustments } from "./adjustments.js";

export function defaultSettings() {
  return {
    fpsLimit: 60,
    audio: false,
    volume: 0.5,
    pauseOnFullscreen: true,
    pauseOnMaximized: false,
    battery: "reduce30",
    pauseOnBatterySaver: true,
    autostart: false,
    hdr: false,
    mouseParallax: true,
    audioReactive: true,
    vramBudgetMb: 512,
    hideDesktopIcons: false,
    autoHideIconsSecs: 0,
    taskbarStyle: "system",
    taskbarColor: "#1e293b",
    taskbarOpacity: 0.65,
    hotkeysEnabled: true,
    copyOnImport: true,
    uiTheme: "dark",
    appRules: [],
    muteWhenOtherAudio: false,
    pauseOnRemoteSession: true,
    pausePerMonitor: true,
    transitionStyle: "fade",
    transitionDurationMs: 600,
    autoAccentColor: false,
    syncWindowsAccent: false,
    ledSync: { ...defaultLedSync },
    lowBatteryPausePercent: 20,
    pauseOnHighCpu: false,
    highCpuThreshold: 85,
  };
}

export function defaultSolar() {
  return { enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京" };
}

export function defaultSchedule() {
  return {
    rulesEnabled: true,
    rules: [],
    solar: defaultSolar(),
    playlistEnabled: false,
    rotateOnStartup: false,
    rotateOnUnlock: false,
  };
}

// A fresh document on every call.
export function makeDefaultConfig() {
  return {
    version: 2,
    wallpapers: builtinWallpaperList(),
    layout: "clone",
    assignments: [{ monitorId: "*", wallpaperId: "builtin-aurora", fit: "cover" }],
    settings: defaultSettings(),
    playlists: [],
    schedule: defaultSchedule(),
    profiles: [],
    folders: [],
  };
}

export const defaultConfig = deepFreeze(makeDefaultConfig());
