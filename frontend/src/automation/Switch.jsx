// An on/off switch; `action` names it for the tests and the e2e drivers.
export default function Switch({ on, label, action, onChange }) {
  return (
    <button
      type="button"
      role="switch"
      className="auto-switch"
      aria-checked={Boolean(on)}
      aria-label={label}
      data-action={action}
      data-on={on ? "true" : "false"}
      onClick={() => onChange(!on)}
    >
      <span className="auto-switch__knob" />
    </button>
  );
}
