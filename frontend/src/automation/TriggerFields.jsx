import { holidayPresets } from "../locale/labels.js";
import { fill } from "./automationTexts.js";
import { exactDateText } from "./ruleEditor.js";

const numbers = (count) => Array.from({ length: count }, (_, i) => i + 1);

function NumberSelect({ field, label, count, template, value, onChange }) {
  return (
    <label className="auto-field__inline">
      {label}
      <select data-field={field} value={value ?? ""} onChange={(event) => onChange(Number(event.target.value))}>
        {numbers(count).map((n) => (
          <option key={n} value={n}>
            {fill(template, { n })}
          </option>
        ))}
      </select>
    </label>
  );
}

function AnnualFields({ t, trigger, dispatch }) {
  return (
    <>
      <span className="auto-field__label">{t.holidayPresets}</span>
      <div className="auto-chips">
        {holidayPresets.map((holiday) => (
          <button
            key={holiday.name}
            type="button"
            className="auto-chip"
            data-action="rule-holiday"
            data-month={holiday.month}
            data-day={holiday.day}
            aria-pressed={trigger.month === holiday.month && trigger.day === holiday.day}
            onClick={() => dispatch({ type: "holiday", value: holiday })}
          >
            {fill(t.holidayChip, { name: holiday.name, m: holiday.month, d: holiday.day })}
          </button>
        ))}
      </div>
      <div className="auto-field__row auto-field__row--start">
        <NumberSelect
          field="rule-month"
          label={t.month}
          count={12}
          template={t.monthOption}
          value={trigger.month}
          onChange={(value) => dispatch({ type: "annualMonth", value })}
        />
        <NumberSelect
          field="rule-day"
          label={t.dayOfMonth}
          count={31}
          template={t.dayOption}
          value={trigger.day}
          onChange={(value) => dispatch({ type: "annualDay", value })}
        />
      </div>
    </>
  );
}

function WeekdayPills({ t, trigger, dispatch }) {
  const days = trigger.days ?? [];
  return (
    <>
      <span className="auto-field__label">{t.pickWeekdays}</span>
      <div className="auto-chips">
        {numbers(7).map((weekday) => (
          <button
            key={weekday}
            type="button"
            className="auto-chip auto-chip--pill"
            data-action="rule-weekday"
            data-weekday={weekday}
            aria-pressed={days.includes(weekday)}
            onClick={() => dispatch({ type: "toggleWeekday", value: weekday })}
          >
            {fill(t.weekdayLabel, { x: t.weekday(weekday) })}
          </button>
        ))}
      </div>
    </>
  );
}

// The fields of the rule's trigger kind.
export default function TriggerFields({ t, trigger, dispatch }) {
  switch (trigger?.triggerType) {
    case "annualDate":
      return <AnnualFields t={t} trigger={trigger} dispatch={dispatch} />;
    case "exactDate":
      return (
        <label className="auto-field__inline">
          {t.pickDate}
          <input
            type="date"
            data-field="rule-date"
            value={exactDateText(trigger)}
            onChange={(event) => dispatch({ type: "exactDate", value: event.target.value })}
          />
        </label>
      );
    case "monthlyDay":
      return (
        <NumberSelect
          field="rule-monthly-day"
          label={t.monthlyDayLabel}
          count={31}
          template={t.monthlyOption}
          value={trigger.day}
          onChange={(value) => dispatch({ type: "monthlyDay", value })}
        />
      );
    default:
      return <WeekdayPills t={t} trigger={trigger ?? {}} dispatch={dispatch} />;
  }
}
