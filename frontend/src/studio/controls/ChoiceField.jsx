// A labelled drop-down over a label table ({value: label}) in its order.
export default function ChoiceField({ label, value, labels, field, onChange }) {
  return (
    <label className="studio-field">
      <span className="studio-field__label">{label}</span>
      <select value={value} data-field={field} onChange={(event) => onChange(event.target.value)}>
        {Object.entries(labels).map(([key, text]) => (
          <option key={key} value={key}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
}
