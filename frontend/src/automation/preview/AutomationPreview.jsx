import { useCallback, useEffect, useMemo, useState } from "react";
import { hostApi } from "../../host/hostApi.js";
import { texts as textsOf } from "../../locale/localeStore.js";
import { makeDefaultConfig } from "../../model/defaultConfig.js";
import { saveConfigAndRefresh } from "../../shell/saveConfig.js";
import AutomationView from "../AutomationView.jsx";

// The Automation view alone on the given host, with the shell's save path and a plain toast.
export default function AutomationPreview({ english, api = hostApi }) {
  const [config, setConfig] = useState(null);
  const [monitors, setMonitors] = useState([]);
  const [activeRule, setActiveRule] = useState(null);
  const [toast, setToast] = useState(null);

  const refreshStatus = useCallback(async () => {
    const status = await api.engineStatus().catch(() => null);
    setActiveRule(status?.activeRule ?? null);
  }, [api]);

  useEffect(() => {
    Promise.all([api.getConfig(), api.listMonitors()]).then(
      ([stored, list]) => {
        setConfig(stored);
        setMonitors(list);
        refreshStatus();
      },
      () => setConfig(makeDefaultConfig()),
    );
  }, [api, refreshStatus]);

  const shell = useMemo(
    () => ({
      api,
      setConfig,
      refreshStatus,
      showToast: (message, isError = false) => setToast({ message, isError }),
    }),
    [api, refreshStatus],
  );
  const nextWallpaper = () =>
    api.nextWallpaper().then(
      () => shell.showToast(english ? "Switched to the next wallpaper" : "已切换到下一张壁纸"),
      (error) => shell.showToast(String(error), true),
    );

  if (!config) return null;
  return (
    <main className="auto-preview" style={{ padding: 24, background: "var(--bg-canvas)", minHeight: "100vh" }}>
      <AutomationView
        texts={textsOf(english ? "en" : "zh")}
        english={english}
        config={config}
        monitors={monitors}
        activeRule={activeRule}
        saveConfigAndRefresh={(next, message) => saveConfigAndRefresh(shell, next, message)}
        onNextWallpaper={nextWallpaper}
        api={api}
      />
      {toast && (
        <p className="auto-preview__toast" data-error={toast.isError ? "true" : "false"} role="status">
          {toast.message}
        </p>
      )}
    </main>
  );
}
