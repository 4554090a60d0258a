import { cityPresets } from "../locale/labels.js";
import { minutesToClock } from "../model/formatters.js";
import { WallpaperOptions } from "./RuleFields.jsx";
import Switch from "./Switch.jsx";
import { libraryItems } from "./library.js";
import { PHASE_SLOTS } from "./scheduleEdits.js";

const SLOT_LABELS = {
  dawnWallpaperId: "dawnSlot",
  dayWallpaperId: "daySlot",
  duskWallpaperId: "duskSlot",
  nightWallpaperId: "nightSlot",
};

// The day-phase switch, today's times at the place, the city and the four slot wallpapers.
// `actions`: setEnabled, chooseCity, setSlot.
export default function DayPhaseBlock({ texts, t, config, solarTimes, actions }) {
  const s = texts.schedule;
  const solar = config.schedule?.solar ?? {};
  const knownCity = cityPresets.some((city) => city.name === solar.city);
  const times = [
    [t.dawnAt, solarTimes.dawnMins],
    [t.sunriseAt, solarTimes.sunriseMins],
    [t.sunsetAt, solarTimes.sunsetMins],
    [t.duskAt, solarTimes.duskMins],
  ];
  return (
    <section className="auto-block auto-solar">
      <div className="auto-block__head">
        <div>
          <h3 className="auto-block__title">{s.solarTitle}</h3>
          <p className="auto-block__desc">{s.solarDesc}</p>
        </div>
        <Switch on={solar.enabled} label={s.enableSolar} action="solar-enabled" onChange={actions.setEnabled} />
      </div>
      <p className="auto-solar__summary" data-phase={solarTimes.currentPhase}>
        <span>
          {t.currentPhase}
          <strong>{solarTimes.currentPhase}</strong>
        </span>
        {times.map(([label, minutes]) => (
          <span key={label} className="auto-solar__time">
            {label}
            {minutesToClock(minutes)}
          </span>
        ))}
      </p>
      <div className="auto-solar__fields">
        <label className="auto-field">
          <span className="auto-field__label">{s.cityLabel}</span>
          <select
            data-field="solar-city"
            value={solar.city ?? ""}
            onChange={(event) => actions.chooseCity(event.target.value)}
          >
            {!knownCity && <option value={solar.city ?? ""}>{solar.city}</option>}
            {cityPresets.map((city) => (
              <option key={city.name} value={city.name}>
                {city.name}
              </option>
            ))}
          </select>
        </label>
        {PHASE_SLOTS.map((slot) => (
          <label key={slot} className="auto-field">
            <span className="auto-field__label">{s[SLOT_LABELS[slot]]}</span>
            <select
              data-field="solar-slot"
              data-slot={slot}
              value={solar[slot] ?? ""}
              onChange={(event) => actions.setSlot(slot, event.target.value)}
            >
              <option value="">{s.unassigned}</option>
              <WallpaperOptions t={t} items={libraryItems(config)} selectedId={solar[slot]} />
            </select>
          </label>
        ))}
      </div>
    </section>
  );
}
