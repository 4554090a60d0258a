// A labelled colour picker.
export default function ColourField({ label, value, field, onChange }) {
  return (
    <label className="studio-colour">
      <input type="color" value={value} data-field={field} onChange={(event) => onChange(event.target.value)} />
      <span className="studio-colour__label">{label}</span>
      <code className="studio-colour__hex">{value}</code>
    </label>
  );
}
