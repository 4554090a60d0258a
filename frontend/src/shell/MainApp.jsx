import { useCallback, useEffect, useMemo, useState } from "react";
import { hostApi, hostPlatform, isDesktopHost, listenEvent } from "../host/hostApi.js";
import { texts as textsOf } from "../locale/localeStore.js";
import { useLocale } from "../hooks/useLocale.js";
import { APP_VERSION, defaultConfig } from "../model/defaultConfig.js";
import { nextQuickTheme, resolveTheme } from "../model/themeStore.js";
import { useTheme } from "../hooks/useTheme.js";
import { useAudioLevels } from "../hooks/useAudioLevels.js";
import { useEngineStatus } from "../hooks/useEngineStatus.js";
import { useFileDrop } from "../hooks/useFileDrop.js";
import { useNowPlaying } from "../hooks/useNowPlaying.js";
import { useSystemStats } from "../hooks/useSystemStats.js";
import { useToast } from "../hooks/useToast.js";
import * as dock from "./dockActions.js";
import DropOverlay from "./DropOverlay.jsx";
import EngineDock from "./EngineDock.jsx";
import { importSummary } from "./importSummary.js";
import NavigationRail from "./NavigationRail.jsx";
import Toast from "./Toast.jsx";
import { liveDataViews, viewLabel } from "./views.js";
import ViewFrame from "./ViewFrame.jsx";
import WorkspaceHeader, { themeName } from "./WorkspaceHeader.jsx";
import "./shell.css";

const initialAppInfo = () => ({ version: APP_VERSION, eula: "", dataDir: "", platform: hostPlatform() });

function chooseMonitor(selected, monitors) {
  if (selected) return selected;
  return (monitors.find((monitor) => monitor.primary) ?? monitors[0])?.id ?? "";
}

export default function MainApp({ api = hostApi }) {
  const [locale, setLocale] = useLocale();
  const t = textsOf(locale);
  const english = locale === "en";
  const { resolved: resolvedTheme, setTheme } = useTheme();
  const { toast, showToast } = useToast();
  const { status, setStatus, refresh: refreshEngineStatus } = useEngineStatus(api);

  const [view, setView] = useState("library");
  const [config, setConfig] = useState(defaultConfig);
  const [appInfo, setAppInfo] = useState(initialAppInfo);
  const [monitors, setMonitors] = useState([]);
  // Host facts that the views behind the rail read once they are built.
  const [, setSelectedMonitor] = useState("");
  const [, setStorageInfo] = useState(null);
  const [, setDecoderCaps] = useState([]);
  const [, setFfmpegAvailable] = useState(false);
  const [, setCrashLogs] = useState([]);
  const [, setAccount] = useState({ loggedIn: false });
  const [, setUnreadCount] = useState(0);
  const [busy, setBusy] = useState(false);

  const audioActive = liveDataViews.audio.includes(view);
  useAudioLevels(api, audioActive && isDesktopHost());
  useSystemStats(api, audioActive && isDesktopHost());
  useNowPlaying(api, liveDataViews.media.includes(view));

  const refreshStorageInfo = useCallback(async () => {
    if (!isDesktopHost()) return;
    try {
      const info = await api.getWallpaperStorageInfo();
      if (info) setStorageInfo(info);
    } catch {
      // storage facts are informative only
    }
  }, [api]);

  const loadAll = useCallback(async () => {
    const [info, stored, listed, caps, ffmpeg, storage] = await Promise.allSettled([
      api.appInfo(),
      api.getConfig(),
      api.listMonitors(),
      api.decoderCaps(),
      api.checkFfmpeg(),
      api.getWallpaperStorageInfo().catch(() => null),
    ]);
    if (info.status === "fulfilled") setAppInfo(info.value);
    if (stored.status === "fulfilled") {
      setConfig(stored.value);
      if (stored.value?.settings?.uiTheme) setTheme(stored.value.settings.uiTheme);
    }
    if (listed.status === "fulfilled") {
      setMonitors(listed.value);
      setSelectedMonitor((selected) => chooseMonitor(selected, listed.value));
    }
    if (caps.status === "fulfilled") setDecoderCaps(caps.value);
    if (ffmpeg.status === "fulfilled") setFfmpegAvailable(ffmpeg.value);
    if (storage.status === "fulfilled" && storage.value) setStorageInfo(storage.value);
    if (isDesktopHost()) api.listCrashLogs().then(setCrashLogs, () => {});
    Promise.resolve()
      .then(() => api.sendOptInTelemetry("app_launch"))
      .catch(() => {});
    const failed = [info, stored, listed, caps, ffmpeg].find((result) => result.status === "rejected");
    if (failed) showToast(String(failed.reason), true);
    await refreshEngineStatus(true);
  }, [api, setTheme, showToast, refreshEngineStatus]);

  useEffect(() => {
    loadAll();
    (async () => {
      try {
        const signedIn = await api.getOxtaAccount();
        setAccount(signedIn);
        if (!signedIn?.loggedIn) return;
        const feedbacks = await api.listMyFeedbacks();
        setUnreadCount(Number(feedbacks?.unread_count) || 0);
      } catch {
        // the account badge is optional
      }
    })();
    // Start-up runs once per mount.
  }, []);

  const importPaths = useCallback(
    async (paths) => {
      if (!paths.length) return;
      setBusy(true);
      try {
        const result = await api.importFiles(paths);
        setConfig(result.config);
        await refreshStorageInfo();
        const { message, isError } = importSummary(result);
        showToast(message, isError);
      } catch (error) {
        showToast(String(error), true);
      } finally {
        setBusy(false);
      }
    },
    [api, refreshStorageInfo, showToast],
  );
  const dragging = useFileDrop(listenEvent, isDesktopHost(), importPaths);

  const setUiThemeFromUser = useCallback(
    (theme, announce) => {
      setTheme(theme);
      setConfig((current) => ({ ...current, settings: { ...current.settings, uiTheme: theme } }));
      Promise.resolve()
        .then(() => api.setUiTheme(theme))
        .catch(() => {});
      if (!announce) return;
      const name = themeName(resolveTheme(theme), t);
      showToast(english ? `Switched UI theme: ${name}` : `已切换界面主题：${name}`);
    },
    [api, english, setTheme, showToast, t],
  );

  const dockShell = useMemo(
    () => ({ api, status, setStatus, refreshStatus: refreshEngineStatus, setConfig, showToast, texts: t, english }),
    [api, status, setStatus, refreshEngineStatus, showToast, t, english],
  );
  const dockActions = {
    main: () => dock.startOrTogglePause(dockShell),
    pauseFor: (minutes) => dock.pauseFor(dockShell, minutes),
    next: () => dock.nextWallpaper(dockShell),
    random: () => dock.randomWallpaper(dockShell),
    toggleIcons: () => dock.toggleDesktopIcons(dockShell),
  };
  const headerActions = {
    random: dockActions.random,
    refreshDisplays: loadAll,
    cycleTheme: () => setUiThemeFromUser(nextQuickTheme(resolvedTheme), true),
    toggleLocale: () => setLocale(english ? "zh" : "en"),
  };

  const title = viewLabel(view, t);
  return (
    <div className="shell" data-monitors={monitors.length} data-config-version={config.version}>
      <NavigationRail texts={t} view={view} onSelect={setView}>
        <EngineDock texts={t} english={english} status={status} platform={appInfo.platform} actions={dockActions} />
      </NavigationRail>
      <main className="shell-workspace">
        <WorkspaceHeader
          texts={t}
          title={title}
          view={view}
          english={english}
          resolvedTheme={resolvedTheme}
          busy={busy}
          actions={headerActions}
        />
        <ViewFrame view={view} title={title} />
      </main>
      {dragging && <DropOverlay texts={t} />}
      <Toast toast={toast} />
    </div>
  );
}
