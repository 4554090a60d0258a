import { widgetPositionLabels } from "../locale/labels.js";
import ChoiceField from "./controls/ChoiceField.jsx";
import TextField from "./controls/TextField.jsx";
import ToggleRow from "./controls/ToggleRow.jsx";

// "桌面时钟与挂件": the widget switches, the countdown, the greeting and the position.
export default function WidgetControls({ texts, widgets, dispatch }) {
  const studio = texts.studio;
  const change = (changes) => dispatch({ type: "widgets", changes });
  const toggle = (key, label) => (
    <ToggleRow label={label} on={widgets[key]} field={key} onChange={(on) => change({ [key]: on })} />
  );
  return (
    <section className="studio-section" data-section="widgets">
      <h3 className="studio-section__title">桌面时钟与挂件</h3>
      {toggle("showClock", studio.widgetClock)}
      {toggle("showDate", studio.widgetDate)}
      {toggle("showSpectrum", studio.widgetSpectrum)}
      <ToggleRow
        label={studio.widgetCountdown}
        on={widgets.showCountdown}
        field="showCountdown"
        onChange={(on) => dispatch({ type: "countdown", on })}
      />
      {widgets.showCountdown && (
        <>
          <TextField
            label={studio.widgetCountdownTitle}
            value={widgets.countdownTitle ?? ""}
            placeholder="例如：我的生日、高考、周年纪念"
            field="countdown-title"
            onChange={(countdownTitle) => change({ countdownTitle })}
          />
          <TextField
            label={`${studio.widgetCountdownDate}（YYYY-MM-DD 或每年 MM-DD）`}
            value={widgets.countdownDate ?? ""}
            placeholder="例如：2027-01-01 或 05-20"
            field="countdown-date"
            onChange={(countdownDate) => change({ countdownDate })}
          />
        </>
      )}
      {toggle("showSystemStats", studio.widgetSystemStats)}
      {toggle("showMediaCard", studio.widgetMediaCard)}
      <TextField
        label={studio.widgetGreeting}
        value={widgets.greeting ?? ""}
        placeholder="输入一句座右铭或问候语"
        field="greeting"
        onChange={(greeting) => change({ greeting })}
      />
      <ChoiceField
        label={studio.widgetPosition}
        value={widgets.position ?? "center"}
        labels={widgetPositionLabels}
        field="widget-position"
        onChange={(position) => change({ position })}
      />
    </section>
  );
}
