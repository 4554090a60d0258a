import SettingRow from "./SettingRow.jsx";
import { useDraft } from "./useDraft.js";

// A slider that follows the pointer at once; `onSave(value)` is coalesced. `label(value)`
// gives the row's text.
export default function SliderRow({ label, desc, setting, value, min, max, step, onSave }) {
  const [shown, change, flush] = useDraft(value, onSave);
  const text = label(shown);
  return (
    <SettingRow label={text} desc={desc} setting={setting}>
      <input
        type="range"
        className="settings-slider"
        data-setting={setting}
        aria-label={text}
        min={min}
        max={max}
        step={step}
        value={shown}
        onChange={(event) => change(Number(event.target.value))}
        onPointerUp={flush}
        onKeyUp={flush}
        onBlur={flush}
      />
    </SettingRow>
  );
}
