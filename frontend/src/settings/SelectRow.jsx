import SettingRow from "./SettingRow.jsx";

// `options`: [{value, label}]; values keep their type (numbers stay numbers).
export default function SelectRow({ label, desc, setting, value, options, onChange }) {
  const chosen = options.findIndex((option) => option.value === value);
  return (
    <SettingRow label={label} desc={desc} setting={setting}>
      <select
        className="settings-select"
        data-setting={setting}
        aria-label={label}
        value={chosen < 0 ? "" : String(chosen)}
        onChange={(event) => onChange(options[Number(event.target.value)].value)}
      >
        {chosen < 0 && <option value="" disabled />}
        {options.map((option, index) => (
          <option key={String(option.value)} value={String(index)}>
            {option.label}
          </option>
        ))}
      </select>
    </SettingRow>
  );
}
