// A labelled one-line text field.
export default function TextField({ label, value, placeholder, field, onChange }) {
  return (
    <label className="studio-field">
      <span className="studio-field__label">{label}</span>
      <input
        type="text"
        value={value}
        placeholder={placeholder}
        data-field={field}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}
