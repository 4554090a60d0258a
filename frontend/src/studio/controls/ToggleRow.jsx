// A switch with its label on one row.
export default function ToggleRow({ label, on, field, title, onChange }) {
  return (
    <div className="studio-toggle" title={title}>
      <span>{label}</span>
      <button
        type="button"
        role="switch"
        className="studio-switch"
        aria-checked={Boolean(on)}
        aria-label={label}
        data-field={field}
        onClick={() => onChange(!on)}
      >
        <span className="studio-switch__knob" />
      </button>
    </div>
  );
}
