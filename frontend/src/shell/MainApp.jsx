import { useCallback, useEffect, useMemo, useReducer, useState } from "react";
import { hostApi, isDesktopHost, listenEvent } from "../host/hostApi.js";
import AboutView from "../about/AboutView.jsx";
import UpdateToast from "../about/UpdateToast.jsx";
import AccountFeedbackDialog from "../account/AccountFeedbackDialog.jsx";
import { diagnosticsSummary } from "../account/accountModel.js";
import AdjustDialog from "../adjust/AdjustDialog.jsx";
import { withItemAdjustments } from "../adjust/adjustModel.js";
import AutomationView from "../automation/AutomationView.jsx";
import FocusModeView from "../focus/FocusModeView.jsx";
import LibraryHealthDialog from "../health/LibraryHealthDialog.jsx";
import LegalDialog from "../legal/LegalDialog.jsx";
import PrivacyNotice from "../legal/PrivacyNotice.jsx";
import { hostDialogs } from "../host/hostDialogs.js";
import { texts as textsOf } from "../locale/localeStore.js";
import { nextQuickTheme, resolveTheme } from "../model/themeStore.js";
import { createAppStore } from "../store/appStore.js";
import { AppStoreContext, useStoreState } from "../hooks/useAppStore.js";
import { bindDisplaysActions } from "../displays/displaysActions.js";
import DisplaysView from "../displays/DisplaysView.jsx";
import { useAudioLevels } from "../hooks/useAudioLevels.js";
import { useEngineStatus } from "../hooks/useEngineStatus.js";
import { useFileDrop } from "../hooks/useFileDrop.js";
import { useLocale } from "../hooks/useLocale.js";
import { useNowPlaying } from "../hooks/useNowPlaying.js";
import { useSystemStats } from "../hooks/useSystemStats.js";
import { useTheme } from "../hooks/useTheme.js";
import { useToast } from "../hooks/useToast.js";
import { bindLibraryActions } from "../library/libraryActions.js";
import LibraryDialogs from "../library/LibraryDialogs.jsx";
import LibraryView from "../library/LibraryView.jsx";
import { initialLibraryState, libraryReducer } from "../library/logic/libraryState.js";
import { qrSvgDataUrl } from "../qr/qrCode.js";
import CreativeStudio from "../studio/CreativeStudio.jsx";
import { bindSettingsActions } from "../settings/settingsActions.js";
import SettingsView from "../settings/SettingsView.jsx";
import * as dock from "./dockActions.js";
import DropOverlay from "./DropOverlay.jsx";
import EngineDock from "./EngineDock.jsx";
import { importSummary } from "./importSummary.js";
import NavigationRail from "./NavigationRail.jsx";
import { saveConfigAndRefresh } from "./saveConfig.js";
import Toast from "./Toast.jsx";
import { liveDataPolls, viewLabel } from "./views.js";
import ViewFrame from "./ViewFrame.jsx";
import WorkspaceHeader, { themeName } from "./WorkspaceHeader.jsx";
import "./shell.css";

const selectAppInfo = (state) => state.appInfo;
const selectConfig = (state) => state.config;
const selectMonitors = (state) => state.monitors;
const selectStorageInfo = (state) => state.storageInfo;
const selectAccount = (state) => state.account;
const selectUnreadCount = (state) => state.unreadCount;
const selectDecoderCaps = (state) => state.decoderCaps;

// The library's current copy of the item handed to the studio.
const studioItemNow = (config, item) =>
  (item && config.wallpapers?.find((entry) => entry.id === item.id)) || item || undefined;

export default function MainApp({ api = hostApi }) {
  const [locale, setLocale] = useLocale();
  const t = textsOf(locale);
  const english = locale === "en";
  const { resolved: resolvedTheme, setTheme } = useTheme();
  const { toast, showToast } = useToast();
  // One store per mounted shell, on the api it was mounted with.
  const [store] = useState(() => createAppStore(api));
  const { status, setStatus, refresh: refreshEngineStatus } = useEngineStatus(store);
  const appInfo = useStoreState(store, selectAppInfo);
  const config = useStoreState(store, selectConfig);
  const monitors = useStoreState(store, selectMonitors);
  const storageInfo = useStoreState(store, selectStorageInfo);
  const account = useStoreState(store, selectAccount);
  const unreadCount = useStoreState(store, selectUnreadCount);
  const decoderCaps = useStoreState(store, selectDecoderCaps);
  const [accountOpen, setAccountOpen] = useState(false);
  const summary = useMemo(() => diagnosticsSummary(appInfo, monitors, decoderCaps), [appInfo, monitors, decoderCaps]);

  const [view, setView] = useState("library");
  // false, or the key of the long command running.
  const [busy, setBusy] = useState(false);
  const [library, dispatchLibrary] = useReducer(libraryReducer, initialLibraryState);
  const [healthOpen, setHealthOpen] = useState(false);
  const [legal, setLegal] = useState({ open: false, tab: "privacy" });
  const openLegal = useCallback((tab = "privacy") => setLegal({ open: true, tab }), []);

  const desktop = isDesktopHost();
  const polls = liveDataPolls(view, { previewOpen: Boolean(library.previewItem || library.adjustItem) });
  const spectrum = useAudioLevels(api, polls.audio && desktop);
  const sysStats = useSystemStats(api, polls.audio && desktop);
  const mediaInfo = useNowPlaying(api, polls.media);

  const loadAll = useCallback(async () => {
    const { config: stored, failures } = await store.loadHostFacts();
    if (stored?.settings?.uiTheme) setTheme(stored.settings.uiTheme);
    Promise.resolve()
      .then(() => api.sendOptInTelemetry("app_launch"))
      .catch(() => {});
    if (failures.length) showToast(String(failures[0]), true);
    await refreshEngineStatus(true);
  }, [api, store, setTheme, showToast, refreshEngineStatus]);

  // Start-up runs once per mount.
  useEffect(() => {
    loadAll();
    store.loadAccount();
  }, [loadAll, store]);

  const importPaths = useCallback(
    async (paths) => {
      if (!paths.length) return;
      setBusy("import");
      try {
        const result = await api.importFiles(paths);
        store.setConfig(result.config);
        await store.refreshStorageInfo();
        const { message, isError } = importSummary(result);
        showToast(message, isError);
      } catch (error) {
        showToast(String(error), true);
      } finally {
        setBusy(false);
      }
    },
    [api, store, showToast],
  );
  const dragging = useFileDrop(listenEvent, desktop, importPaths);

  const setUiThemeFromUser = useCallback(
    (theme, announce) => {
      setTheme(theme);
      store.setConfig((current) => ({ ...current, settings: { ...current.settings, uiTheme: theme } }));
      Promise.resolve()
        .then(() => api.setUiTheme(theme))
        .catch(() => {});
      if (!announce) return;
      const name = themeName(resolveTheme(theme), t);
      showToast(english ? `Switched UI theme: ${name}` : `已切换界面主题：${name}`);
    },
    [api, store, english, setTheme, showToast, t],
  );

  const dockShell = useMemo(
    () => ({
      api,
      status,
      setStatus,
      refreshStatus: refreshEngineStatus,
      setConfig: store.setConfig,
      showToast,
      texts: t,
      english,
    }),
    [api, store, status, setStatus, refreshEngineStatus, showToast, t, english],
  );
  const dockActions = {
    main: () => dock.startOrTogglePause(dockShell),
    pauseFor: (minutes) => dock.pauseFor(dockShell, minutes),
    next: () => dock.nextWallpaper(dockShell),
    random: () => dock.randomWallpaper(dockShell),
    toggleIcons: () => dock.toggleDesktopIcons(dockShell),
  };

  const saveConfig = useCallback((next, message) => saveConfigAndRefresh(dockShell, next, message), [dockShell]);

  const libraryActions = useMemo(
    () =>
      bindLibraryActions({
        api,
        getState: store.getState,
        setConfig: store.setConfig,
        refreshStatus: refreshEngineStatus,
        refreshStorageInfo: store.refreshStorageInfo,
        showToast,
        setBusy,
        dispatch: dispatchLibrary,
        english,
        desktop,
        dialogs: hostDialogs,
        importPaths,
        setView,
        clipboard: typeof navigator === "undefined" ? undefined : navigator.clipboard,
        qrDataUrl: qrSvgDataUrl,
        now: () => new Date(),
      }),
    [api, store, refreshEngineStatus, showToast, english, desktop, importPaths],
  );

  const onStudioSaved = useCallback(
    async (item, apply) => {
      store.setConfig(await api.getConfig());
      await store.refreshStorageInfo();
      if (apply) await libraryActions.applyToMonitor(item, "*");
      else showToast(`已保存作品「${item.title}」到壁纸库`);
    },
    [api, store, libraryActions, showToast],
  );

  // The adjust dialog's saves; an open preview of the same item shows the new values too.
  const saveItemAdjustments = (itemId, adjustments, message) => {
    const preview = library.previewItem;
    if (preview?.id === itemId) dispatchLibrary({ type: "set", changes: { previewItem: { ...preview, adjustments } } });
    return saveConfig(withItemAdjustments(store.getState().config, itemId, adjustments), message);
  };
  const [profileName, setProfileName] = useState("");
  const displaysActions = useMemo(
    () =>
      bindDisplaysActions({
        ...dockShell,
        getState: store.getState,
        setSelectedMonitor: store.setSelectedMonitor,
        applyToMonitor: libraryActions.applyToMonitor,
        now: () => new Date(),
        random: Math.random,
      }),
    [dockShell, store, libraryActions],
  );

  const [migrateFiles, setMigrateFiles] = useState(true);
  const settingsActions = useMemo(
    () => ({
      ...bindSettingsActions({
        ...dockShell,
        getState: store.getState,
        setStorageInfo: store.setStorageInfo,
        setCrashLogs: store.setCrashLogs,
        setDecoderCaps: store.setDecoderCaps,
        refreshStorageInfo: store.refreshStorageInfo,
        setBusy,
        desktop,
        dialogs: hostDialogs,
      }),
      openFolder: libraryActions.openFolder,
      scanFolder: libraryActions.scanFolder,
      chooseTheme: (theme) => setUiThemeFromUser(theme, true),
      chooseLocale: setLocale,
      setMigrate: setMigrateFiles,
    }),
    [dockShell, store, desktop, libraryActions, setUiThemeFromUser, setLocale],
  );

  const libraryViewActions = useMemo(
    () => ({ ...libraryActions, openHealth: () => setHealthOpen(true) }),
    [libraryActions],
  );
  const onHealthConfig = useCallback(
    (next) => {
      store.setConfig(next);
      refreshEngineStatus(true);
    },
    [store, refreshEngineStatus],
  );

  const headerActions = {
    random: dockActions.random,
    importPackage: libraryActions.importPackage,
    webAddress: () => dispatchLibrary({ type: "set", changes: { webDialogOpen: true } }),
    importMedia: libraryActions.importMedia,
    refreshDisplays: loadAll,
    cycleTheme: () => setUiThemeFromUser(nextQuickTheme(resolvedTheme), true),
    toggleLocale: () => setLocale(english ? "zh" : "en"),
    openLegal: () => openLegal("privacy"),
    openAccount: () => setAccountOpen(true),
  };

  const title = viewLabel(view, t);
  return (
    <AppStoreContext.Provider value={store}>
      <div className="shell">
        <NavigationRail texts={t} view={view} onSelect={setView}>
          <EngineDock texts={t} english={english} status={status} platform={appInfo.platform} actions={dockActions} />
        </NavigationRail>
        <main className="shell-workspace">
          <WorkspaceHeader
            texts={t}
            title={title}
            view={view}
            english={english}
            desktop={desktop}
            resolvedTheme={resolvedTheme}
            busy={busy}
            actions={headerActions}
            account={account}
            unreadCount={unreadCount}
          />
          <ViewFrame view={view} title={title}>
            <PrivacyNotice english={english} onOpenPolicy={() => openLegal("privacy")} />
            {view === "library" && (
              <LibraryView
                texts={t}
                english={english}
                state={library}
                dispatch={dispatchLibrary}
                actions={libraryViewActions}
                busy={busy}
              />
            )}
            {view === "studio" && (
              <CreativeStudio
                key={library.studioItem?.id ?? "new"}
                texts={t}
                initialItem={studioItemNow(config, library.studioItem)}
                spectrum={spectrum}
                sysStats={sysStats}
                mediaInfo={mediaInfo}
                defaultWallpaperDir={storageInfo?.currentDir ?? ""}
                exportsDir={storageInfo?.exportsDir ?? ""}
                snapshotsDir={storageInfo?.snapshotsDir ?? ""}
                onSaved={onStudioSaved}
                onToast={showToast}
              />
            )}
            {view === "schedule" && (
              <AutomationView
                texts={t}
                english={english}
                config={config}
                monitors={monitors}
                activeRule={status?.activeRule}
                saveConfigAndRefresh={saveConfig}
                onNextWallpaper={dockActions.next}
                api={api}
              />
            )}
            {view === "monitors" && (
              <DisplaysView
                english={english}
                actions={displaysActions}
                profileName={profileName}
                onProfileNameChange={setProfileName}
              />
            )}
            {view === "settings" && (
              <SettingsView
                texts={t}
                english={english}
                locale={locale}
                desktop={desktop}
                busy={busy}
                migrate={migrateFiles}
                actions={settingsActions}
              />
            )}
            {view === "focus" && (
              <FocusModeView config={config} spectrum={spectrum} sysStats={sysStats} onToast={showToast} />
            )}
            {view === "about" && (
              <AboutView
                texts={t}
                english={english}
                appInfo={appInfo}
                api={api}
                onOpenPrivacy={() => openLegal("privacy")}
              />
            )}
          </ViewFrame>
        </main>
        <LibraryDialogs
          texts={t}
          english={english}
          state={library}
          dispatch={dispatchLibrary}
          actions={libraryActions}
          busy={busy}
          live={{ spectrum, sysStats, mediaInfo }}
        />
        {library.adjustItem && (
          <AdjustDialog
            key={library.adjustItem.id}
            texts={t}
            item={library.adjustItem}
            spectrum={spectrum}
            sysStats={sysStats}
            onApply={(itemId, adjustments) => saveItemAdjustments(itemId, adjustments)}
            onSave={(itemId, adjustments) => saveItemAdjustments(itemId, adjustments, "已保存画面调色与倍速设置")}
            onClose={() => dispatchLibrary({ type: "set", changes: { adjustItem: null } })}
          />
        )}
        {healthOpen && (
          <LibraryHealthDialog
            locale={locale}
            wallpapers={config.wallpapers}
            onClose={() => setHealthOpen(false)}
            onConfigChange={onHealthConfig}
            onToast={showToast}
            api={api}
          />
        )}
        {dragging && <DropOverlay texts={t} />}
        <UpdateToast english={english} api={api} onOpenAbout={() => setView("about")} />
        <AccountFeedbackDialog
          open={accountOpen}
          onClose={() => setAccountOpen(false)}
          account={account}
          onAccountChanged={store.setAccount}
          onUnreadChanged={store.setUnreadCount}
          diagnosticsSummary={summary}
          onNotify={showToast}
          api={api}
        />
        <LegalDialog
          open={legal.open}
          initialTab={legal.tab}
          eulaText={appInfo.eula}
          english={english}
          onClose={() => setLegal((current) => ({ ...current, open: false }))}
          onError={showToast}
          api={api}
        />
        <Toast toast={toast} />
      </div>
    </AppStoreContext.Provider>
  );
}
