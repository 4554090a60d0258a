// One labelled row: the label, its description and the control on the right.
export default function SettingRow({ label, desc, setting, children }) {
  return (
    <div className="settings-row" data-row={setting}>
      <div className="settings-row__text">
        <span className="settings-row__label">{label}</span>
        {desc && <span className="settings-row__desc">{desc}</span>}
      </div>
      <div className="settings-row__control">{children}</div>
    </div>
  );
}
