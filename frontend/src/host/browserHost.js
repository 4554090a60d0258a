// What hostApi does when the page runs in a plain browser: the configuration lives in local
// storage, pause and playlist rotation live in the page.

import { hostPlatform } from "./hostBridge.js";
import { loadFallbackConfig, saveFallbackConfig } from "./browserConfigStore.js";
import {
  accentColourOf,
  applyProfileTo,
  isPlaylistActive,
  nextWallpaperIn,
  randomWallpaperIn,
  removeWallpaperFrom,
  withCreativeWallpaper,
  withWebUrl,
} from "./browserLibrary.js";
import { clientSchedule } from "./browserSchedule.js";
import { checkForUpdateInBrowser, SITE_ORIGIN } from "./browserUpdate.js";
import { browserTerms } from "./browserTerms.js";
import { APP_VERSION } from "../model/defaultConfig.js";

export const WEB_API_BASE = `${SITE_ORIGIN}/lumiframe-api`;

function defaultEnvironment() {
  return {
    nowMs: () => Date.now(),
    random: () => Math.random(),
    fetchImpl: (...args) => globalThis.fetch(...args),
    schedule: clientSchedule,
    screen: () => ({
      width: window.screen?.width ?? 0,
      height: window.screen?.height ?? 0,
      pixelRatio: window.devicePixelRatio,
    }),
    openWindow: (url, target, features) => window.open(url, target, features),
    download: downloadUrl,
  };
}

function downloadUrl(url, fileName) {
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
}

function downloadJson(download, value, fileName) {
  const blob = new Blob([JSON.stringify(value, null, 2)], { type: "application/json" });
  const url = URL.createObjectURL(blob);
  try {
    download(url, fileName);
  } finally {
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}

const DECODER_CAPS = [
  { codec: "H.264", status: "硬件", hardware: true, software: true },
  { codec: "HEVC", status: "硬件", hardware: true, software: true },
  { codec: "VP9", status: "支持", hardware: true, software: true },
  { codec: "AV1", status: "支持", hardware: false, software: true },
];

export function createBrowserHost(overrides = {}) {
  const env = { ...defaultEnvironment(), ...overrides };
  const pause = { paused: false, untilMs: null };
  let rotation = 0;

  const update = (change) => {
    const next = change(loadFallbackConfig());
    return next ? saveFallbackConfig(next) : null;
  };

  const clearExpiredPause = () => {
    if (pause.untilMs !== null && env.nowMs() >= pause.untilMs) {
      pause.paused = false;
      pause.untilMs = null;
    }
  };

  const listMonitors = () => {
    const { width, height, pixelRatio } = env.screen();
    const ratio = Math.max(1, Number(pixelRatio) || 1);
    return [
      {
        id: "PRIMARY",
        name: "当前屏幕",
        x: 0,
        y: 0,
        w: Math.round(width * ratio),
        h: Math.round(height * ratio),
        refreshHz: 60,
        primary: true,
        hdrSupported: false,
      },
    ];
  };

  const removeOne = (id) => saveFallbackConfig(removeWallpaperFrom(loadFallbackConfig(), id));

  return {
    fail(text) {
      throw new Error(text);
    },
    appInfo: () => ({ version: APP_VERSION, eula: browserTerms, dataDir: "浏览器本地存储", platform: hostPlatform() }),
    listMonitors,
    getConfig: () => loadFallbackConfig(),
    saveConfig: (config) => saveFallbackConfig(config),
    setUiTheme(theme) {
      update((config) => ({ ...config, settings: { ...config.settings, uiTheme: theme } }));
      return null;
    },
    importFiles: () => ({ config: loadFallbackConfig(), added: [], skipped: 0, errors: [] }),
    saveCreativeWallpaper(input) {
      const [config, item] = withCreativeWallpaper(loadFallbackConfig(), input, env.nowMs());
      return [saveFallbackConfig(config), item];
    },
    removeWallpaper: removeOne,
    removeWallpapers(ids) {
      let last = loadFallbackConfig();
      for (const id of ids ?? []) last = removeOne(id);
      return last;
    },
    engineStatus() {
      clearExpiredPause();
      const config = loadFallbackConfig();
      const outcome = env.schedule.evaluate(config, env.nowMs(), rotation);
      const wallpaperId = outcome.assignments?.[0]?.wallpaperId ?? null;
      const monitors = listMonitors().map((monitor) => ({
        ...monitor,
        wallpaperId,
        state: pause.paused ? "已暂停" : "就绪",
        hdrActive: false,
      }));
      return {
        version: APP_VERSION,
        paused: pause.paused,
        pausedUntilMs: pause.paused ? pause.untilMs : null,
        activeRule: outcome.activeRuleLabel ?? null,
        audioActive: false,
        iconsHidden: false,
        monitors,
      };
    },
    enginePause(paused, minutes) {
      pause.paused = Boolean(paused);
      pause.untilMs = pause.paused && minutes > 0 ? env.nowMs() + minutes * 60_000 : null;
      return pause.paused;
    },
    rotationCounter: () => rotation,
    nextWallpaper() {
      update((config) => {
        if (isPlaylistActive(config)) {
          rotation += 1;
          return null;
        }
        return nextWallpaperIn(config);
      });
      return null;
    },
    randomWallpaper() {
      update((config) => randomWallpaperIn(config, env.random));
      return null;
    },
    updateTaskbarAppearance: (style, color, opacity) =>
      update((config) => ({
        ...config,
        settings: { ...config.settings, taskbarStyle: style, taskbarColor: color, taskbarOpacity: opacity },
      })),
    applyWallpaperProfile: (profileId) => update((config) => applyProfileTo(config, profileId)),
    extractWallpaperAccentColor: (wallpaperId) => accentColourOf(loadFallbackConfig(), wallpaperId),
    importWebUrl: (url, title) => update((config) => withWebUrl(config, url, title, env.nowMs())),
    upcomingSchedulePreview: (days) => env.schedule.forecast(loadFallbackConfig(), days, env.nowMs()),
    solarTimesToday: (latitude, longitude) => env.schedule.solarTimes(latitude, longitude, env.nowMs()),
    exportConfigBackup() {
      const { settings, playlists, schedule } = loadFallbackConfig();
      downloadJson(env.download, { version: 1, settings, playlists, schedule }, "lumiframe-backup.json");
      return null;
    },
    saveSnapshotPng(dataUrl, outPath) {
      env.download(dataUrl, outPath || "lumiframe-snapshot.png");
      return null;
    },
    decoderCaps: () => DECODER_CAPS.map((caps) => ({ ...caps })),
    async fetchOnlineCatalog(category) {
      const query = category && category !== "all" ? `?category=${encodeURIComponent(category)}` : "";
      const reply = await env.fetchImpl(`${WEB_API_BASE}/api/v1/catalog${query}`, { cache: "no-store" });
      const body = await reply.json().catch(() => null);
      if (!reply.ok) throw new Error(body?.error || "获取云端精选壁纸库失败");
      return body;
    },
    async sendTelemetry(event) {
      await env.fetchImpl(`${WEB_API_BASE}/api/v1/telemetry/event`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ event, platform: hostPlatform(), version: APP_VERSION }),
      });
    },
    checkForUpdate: (channel) => checkForUpdateInBrowser(channel, env),
    openExternalUrl(url) {
      env.openWindow(url, "_blank", "noopener,noreferrer");
      return null;
    },
  };
}
