import { useMemo, useState } from "react";
import { useAppState } from "../hooks/useAppStore.js";
import { useTheme } from "../hooks/useTheme.js";
import { appRulesShown } from "../appRules/appRules.js";
import AppRulesEditor from "../appRules/AppRulesEditor.jsx";
import AppearanceSection from "./AppearanceSection.jsx";
import BackupSection from "./BackupSection.jsx";
import CodecSection from "./CodecSection.jsx";
import LightingSection from "./LightingSection.jsx";
import { ledRecord, shownSettings } from "./logic/settingsRules.js";
import PlaybackSection from "./PlaybackSection.jsx";
import PowerSection from "./PowerSection.jsx";
import { settingsLabels } from "./settingsTexts.js";
import StorageSection from "./StorageSection.jsx";
import SystemSection from "./SystemSection.jsx";
import "./settings.css";

const selectConfig = (state) => state.config;
const selectAppInfo = (state) => state.appInfo;
const selectStorage = (state) => state.storageInfo;
const selectCrashLogs = (state) => state.crashLogs;
const selectCaps = (state) => state.decoderCaps;

// The Settings view. `actions` are the bound settings actions (./settingsActions.js) with the
// shell's openFolder, scanFolder, chooseTheme and chooseLocale; the migrate switch lives in the
// shell (`migrate`, `actions.setMigrate`).
export default function SettingsView({ texts, english, locale, desktop, busy, migrate, actions }) {
  const config = useAppState(selectConfig);
  const appInfo = useAppState(selectAppInfo);
  const storage = useAppState(selectStorage);
  const crashLogs = useAppState(selectCrashLogs);
  const caps = useAppState(selectCaps);
  const { theme } = useTheme();
  const [telemetry, setTelemetry] = useState(() => actions.isTelemetryOptIn());
  const [move, setMove] = useState(null);
  const s = texts.settings;
  const labels = useMemo(() => settingsLabels(english), [english]);
  const settings = useMemo(() => shownSettings(config.settings), [config.settings]);
  const led = useMemo(() => ledRecord(config.settings), [config.settings]);
  const platform = appInfo.platform;

  const viewActions = {
    ...actions,
    changeFolder: async () => {
      const outcome = await actions.changeFolder(migrate);
      if (outcome) setMove(outcome);
    },
    resetFolder: async () => setMove(await actions.resetFolder(migrate)),
    setTelemetry: (on) => setTelemetry(actions.setTelemetry(on)),
  };

  return (
    <div className="settings-view">
      {desktop && (
        <StorageSection
          s={s}
          labels={labels}
          storage={storage}
          appInfo={appInfo}
          settings={settings}
          busy={busy}
          migrate={migrate}
          move={move}
          actions={viewActions}
        />
      )}
      <AppearanceSection
        s={s}
        labels={labels}
        theme={theme}
        locale={locale}
        telemetry={telemetry}
        desktop={desktop}
        crashLogs={crashLogs}
        actions={viewActions}
      />
      <PlaybackSection s={s} labels={labels} settings={settings} actions={viewActions} />
      <PowerSection
        s={s}
        labels={labels}
        english={english}
        settings={settings}
        windows={platform === "windows"}
        actions={viewActions}
      />
      {appRulesShown(platform) && (
        <AppRulesEditor
          rules={config.settings.appRules ?? []}
          isEn={english}
          onChange={(rules) => actions.setSetting("appRules", rules)}
        />
      )}
      <LightingSection labels={labels} led={led} busy={busy} actions={viewActions} />
      <SystemSection s={s} settings={settings} platform={platform} actions={viewActions} />
      <BackupSection s={s} desktop={desktop} actions={viewActions} />
      <CodecSection s={s} labels={labels} caps={caps} actions={viewActions} />
    </div>
  );
}
