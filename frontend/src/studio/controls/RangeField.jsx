// A labelled slider: "{label}：{shown}". `onCommit` runs when a drag or key press ends.
export default function RangeField({ label, shown, value, min, max, step, field, onChange, onCommit }) {
  return (
    <label className="studio-range">
      <span className="studio-range__label">
        {label}：<span className="studio-range__value">{shown}</span>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        data-field={field}
        onChange={(event) => onChange(Number(event.target.value))}
        onPointerUp={onCommit}
        onKeyUp={onCommit}
      />
    </label>
  );
}
