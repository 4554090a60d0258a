import SettingRow from "./SettingRow.jsx";
import Toggle from "./Toggle.jsx";

export default function ToggleRow({ label, desc, setting, on, disabled, onChange }) {
  return (
    <SettingRow label={label} desc={desc} setting={setting}>
      <Toggle on={on} label={label} setting={setting} disabled={disabled} onChange={onChange} />
    </SettingRow>
  );
}
