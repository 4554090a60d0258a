// The main window's shared state: the working configuration, the engine status and the host
// facts the shell loads at start-up. Components subscribe through the hooks in
// src/hooks/useAppStore.js; every write goes through the methods below, every host call through
// the command wrappers.

import { hostApi, hostPlatform, isDesktopHost } from "../host/hostApi.js";
import { APP_VERSION, defaultConfig } from "../model/defaultConfig.js";

const documentHidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

// The chosen monitor if there is one, else the primary, else the first.
export function chooseMonitor(selected, monitors) {
  if (selected) return selected;
  return (monitors.find((monitor) => monitor.primary) ?? monitors[0])?.id ?? "";
}

function initialState() {
  return Object.freeze({
    config: defaultConfig,
    // The last engine status; null while the engine cannot be asked.
    status: null,
    appInfo: { version: APP_VERSION, eula: "", dataDir: "", platform: hostPlatform() },
    monitors: [],
    selectedMonitor: "",
    storageInfo: null,
    decoderCaps: [],
    ffmpegAvailable: false,
    crashLogs: [],
    account: { loggedIn: false },
    unreadCount: 0,
  });
}

const valueOf = (next, current) => (typeof next === "function" ? next(current) : next);

// `api`: the host command wrappers (src/host/hostApi.js).
export function createAppStore(api = hostApi) {
  let state = initialState();
  let lastStatusText;
  const listeners = new Set();

  // Listeners hear of a change only when some value is a different one.
  function update(changes) {
    if (Object.keys(changes).every((key) => Object.is(state[key], changes[key]))) return;
    state = Object.freeze({ ...state, ...changes });
    for (const listener of [...listeners]) listener();
  }

  // Skipped while the page is hidden unless forced. An unchanged reply keeps the old object; a
  // rejection leaves no status.
  async function refreshStatus(force = false) {
    if (!force && documentHidden()) return;
    try {
      const reply = await api.engineStatus();
      const text = JSON.stringify(reply ?? null);
      if (text === lastStatusText) return;
      lastStatusText = text;
      update({ status: reply ?? null });
    } catch {
      if (lastStatusText === "null") return;
      lastStatusText = "null";
      update({ status: null });
    }
  }

  async function refreshStorageInfo() {
    if (!isDesktopHost()) return;
    try {
      const info = await api.getWallpaperStorageInfo();
      if (info) update({ storageInfo: info });
    } catch {
      // storage facts are informative only
    }
  }

  async function refreshCrashLogs() {
    if (!isDesktopHost()) return;
    try {
      update({ crashLogs: await api.listCrashLogs() });
    } catch {
      // the crash list is informative only
    }
  }

  // Asks for every start-up fact at once and keeps what arrived. Resolves with the stored
  // config (undefined when it could not be read) and the reasons of the failed requests; a
  // missing storage answer is no failure.
  async function loadHostFacts() {
    const [info, stored, listed, caps, ffmpeg, storage] = await Promise.allSettled([
      api.appInfo(),
      api.getConfig(),
      api.listMonitors(),
      api.decoderCaps(),
      api.checkFfmpeg(),
      api.getWallpaperStorageInfo().catch(() => null),
    ]);
    const changes = {};
    if (info.status === "fulfilled") changes.appInfo = info.value;
    if (stored.status === "fulfilled") changes.config = stored.value;
    if (listed.status === "fulfilled") {
      changes.monitors = listed.value;
      changes.selectedMonitor = chooseMonitor(state.selectedMonitor, listed.value);
    }
    if (caps.status === "fulfilled") changes.decoderCaps = caps.value;
    if (ffmpeg.status === "fulfilled") changes.ffmpegAvailable = ffmpeg.value;
    if (storage.status === "fulfilled" && storage.value) changes.storageInfo = storage.value;
    update(changes);
    refreshCrashLogs();
    const failures = [info, stored, listed, caps, ffmpeg]
      .filter((result) => result.status === "rejected")
      .map((result) => result.reason);
    return { config: stored.status === "fulfilled" ? stored.value : undefined, failures };
  }

  // The signed-in account and, when signed in, the count of unread feedback replies.
  async function loadAccount() {
    try {
      const account = await api.getOxtaAccount();
      update({ account });
      if (!account?.loggedIn) return;
      const feedbacks = await api.listMyFeedbacks();
      update({ unreadCount: Number(feedbacks?.unread_count) || 0 });
    } catch {
      // the account badge is optional
    }
  }

  return {
    getState: () => state,
    // Returns the unsubscribe function.
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    // The setters take a value or a function of the current one.
    setConfig: (next) => update({ config: valueOf(next, state.config) }),
    // Edits the local copy until the next differing reply.
    setStatus: (next) => update({ status: valueOf(next, state.status) }),
    setSelectedMonitor: (id) => update({ selectedMonitor: id }),
    setStorageInfo: (info) => update({ storageInfo: info }),
    setCrashLogs: (logs) => update({ crashLogs: logs }),
    setDecoderCaps: (caps) => update({ decoderCaps: caps }),
    setAccount: (account) => update({ account }),
    setUnreadCount: (count) => update({ unreadCount: Number(count) || 0 }),
    refreshStatus,
    refreshStorageInfo,
    refreshCrashLogs,
    loadHostFacts,
    loadAccount,
  };
}
