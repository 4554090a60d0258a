// An on/off switch; `setting` names it for the tests and the e2e drivers.
export default function Toggle({ on, label, setting, disabled = false, onChange }) {
  return (
    <button
      type="button"
      role="switch"
      className="settings-toggle"
      aria-checked={Boolean(on)}
      aria-label={label}
      data-setting={setting}
      disabled={disabled}
      onClick={() => onChange(!on)}
    >
      <span className="settings-toggle__knob" />
    </button>
  );
}
