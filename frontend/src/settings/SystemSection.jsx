import Section from "./Section.jsx";
import SettingRow from "./SettingRow.jsx";
import ToggleRow from "./ToggleRow.jsx";

export default function SystemSection({ s, settings, platform, actions }) {
  return (
    <Section id="system" title={s.systemTitle}>
      <ToggleRow
        label={s.autostartLabel}
        desc={s.autostartDesc}
        setting="autostart"
        on={settings.autostart}
        onChange={(on) => actions.setSetting("autostart", on)}
      />
      {platform === "linux" && (
        <SettingRow label={s.gnomeHelperLabel} desc={s.gnomeHelperDesc} setting="gnomeHelper">
          <button
            type="button"
            className="shell-button"
            data-action="installGnomeExtension"
            onClick={actions.installGnomeExtension}
          >
            {s.gnomeHelperBtn}
          </button>
        </SettingRow>
      )}
    </Section>
  );
}
