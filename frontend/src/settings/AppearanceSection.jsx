import CrashReports from "./CrashReports.jsx";
import Section from "./Section.jsx";
import SelectRow from "./SelectRow.jsx";
import SettingRow from "./SettingRow.jsx";
import ThemeCards from "./ThemeCards.jsx";
import ToggleRow from "./ToggleRow.jsx";

// Theme, language, usage statistics and (desktop) crash reports; the section has no title.
export default function AppearanceSection({ s, labels, theme, locale, telemetry, desktop, crashLogs, actions }) {
  return (
    <Section id="appearance">
      <SettingRow label={s.themeLabel} desc={s.themeDesc} setting="uiTheme" />
      <ThemeCards s={s} theme={theme} onChoose={actions.chooseTheme} />
      <SelectRow
        label={s.languageLabel}
        desc={s.languageDesc}
        setting="locale"
        value={locale}
        options={[
          { value: "zh", label: labels.languageZh },
          { value: "en", label: labels.languageEn },
        ]}
        onChange={actions.chooseLocale}
      />
      <ToggleRow
        label={s.telemetryLabel}
        desc={s.telemetryDesc}
        setting="telemetry"
        on={telemetry}
        onChange={actions.setTelemetry}
      />
      {desktop && <CrashReports s={s} labels={labels} logs={crashLogs} actions={actions} />}
    </Section>
  );
}
