import Switch from "./Switch.jsx";
import { EVERY_MONITOR } from "./library.js";

// The all-day switch and, when it is off, the start and end times.
export function TimeWindowFields({ texts, t, prefix, allDay, startHhmm, endHhmm, dispatch }) {
  return (
    <div className="auto-field auto-field--window">
      <div className="auto-field__row">
        <span className="auto-field__label">{texts.schedule.allDay}</span>
        <Switch
          on={allDay}
          label={texts.schedule.allDay}
          action={`${prefix}-all-day`}
          onChange={(value) => dispatch({ type: "allDay", value })}
        />
      </div>
      {!allDay && (
        <div className="auto-field__row auto-field__row--start">
          <label className="auto-field__inline">
            {t.startTime}
            <input
              type="time"
              data-field={`${prefix}-start`}
              value={startHhmm}
              onChange={(event) => dispatch({ type: "start", value: event.target.value })}
            />
          </label>
          <label className="auto-field__inline">
            {t.endTime}
            <input
              type="time"
              data-field={`${prefix}-end`}
              value={endHhmm}
              onChange={(event) => dispatch({ type: "end", value: event.target.value })}
            />
          </label>
        </div>
      )}
    </div>
  );
}

// Shown only with more than one monitor.
export function MonitorField({ texts, prefix, monitors, monitorId, dispatch }) {
  if (monitors.length <= 1) return null;
  return (
    <label className="auto-field">
      <span className="auto-field__label">{texts.schedule.ruleTargetMonitor}</span>
      <select
        data-field={`${prefix}-monitor`}
        value={monitorId}
        onChange={(event) => dispatch({ type: "monitor", value: event.target.value })}
      >
        <option value={EVERY_MONITOR}>{texts.schedule.allMonitors}</option>
        {monitors.map((monitor) => (
          <option key={monitor.id} value={monitor.id}>
            {monitor.name}
          </option>
        ))}
      </select>
    </label>
  );
}

// A row of segments, one of them marked.
export function Segments({ action, options, value, onChange }) {
  return (
    <div className="auto-segments" role="radiogroup">
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="radio"
          aria-checked={option.value === value}
          className="auto-segments__item"
          data-action={action}
          data-value={option.value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

// The library items by title; an id naming no item stays selectable as "no wallpaper chosen".
export function WallpaperOptions({ t, items, selectedId }) {
  const missing = selectedId && !items.some((item) => item.id === selectedId);
  return (
    <>
      {missing && <option value={selectedId}>{t.noWallpaper}</option>}
      {items.map((item) => (
        <option key={item.id} value={item.id}>
          {item.title}
        </option>
      ))}
    </>
  );
}
