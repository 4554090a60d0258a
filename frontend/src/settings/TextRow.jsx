import SettingRow from "./SettingRow.jsx";
import { useDraft } from "./useDraft.js";

// A text or number field whose saves are coalesced while typing; stored at once on Enter or
// when it loses the focus.
export default function TextRow({ label, setting, value, type = "text", placeholder, min, max, onSave }) {
  const [shown, change, flush] = useDraft(value, onSave);
  return (
    <SettingRow label={label} setting={setting}>
      <input
        className="settings-input"
        data-setting={setting}
        aria-label={label}
        type={type}
        min={min}
        max={max}
        placeholder={placeholder}
        value={shown ?? ""}
        onChange={(event) => change(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") flush();
        }}
        onBlur={flush}
      />
    </SettingRow>
  );
}
