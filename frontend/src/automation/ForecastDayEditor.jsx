import { X } from "lucide-react";
import { useId, useReducer } from "react";
import AutomationModal from "./AutomationModal.jsx";
import { MonitorField, Segments, TimeWindowFields } from "./RuleFields.jsx";
import WallpaperPicker from "./WallpaperPicker.jsx";
import { fill } from "./automationTexts.js";
import { dayEditReducer, showsScopeChoice } from "./dayEditor.js";
import { dayRuleDefaultName } from "./dayRules.js";
import { isMultiDayWeekdayRule } from "./ruleRecords.js";
import { dayStatusText } from "./viewModels.js";

function badge(dayIdx, t) {
  if (dayIdx === 0) return t.today;
  if (dayIdx === 1) return t.tomorrow;
  return null;
}

// One day of the forecast: its wallpaper, how long the choice holds, and its window.
// onSave(edit), onRestore(edit) and onFullEdit(edit) get the day being edited.
export default function ForecastDayEditor({
  texts,
  t,
  config,
  monitors,
  initial,
  query,
  onQuery,
  onSave,
  onRestore,
  onFullEdit,
  onClose,
}) {
  const [edit, dispatch] = useReducer(dayEditReducer, initial);
  const titleId = useId();
  const s = texts.schedule;
  const { day, matchedRule } = edit;
  const values = { m: day.month, d: day.day, x: t.weekday(day.weekday) };
  const mark = badge(edit.dayIdx, t);
  const targets = [
    { value: "singleDay", label: fill(t.splitSingle, values) },
    { value: "wholeRule", label: fill(t.splitWhole, { name: matchedRule?.name ?? "" }) },
  ];
  const scopes = [
    { value: "weekday", label: fill(t.scopeWeekday, values) },
    { value: "exactDate", label: fill(t.scopeExactDate, values) },
    { value: "annualDate", label: fill(t.scopeAnnualDate, values) },
  ];

  return (
    <AutomationModal className="auto-modal--day" labelledBy={titleId} onClose={onClose}>
      <header className="auto-modal__header">
        <h3 id={titleId} className="auto-modal__title">
          {fill(t.dayEditorTitle, values)}
          {mark && <span className="auto-badge">{mark}</span>}
        </h3>
        <button
          type="button"
          className="auto-icon-btn"
          data-action="day-close"
          aria-label={t.closeDialog}
          onClick={onClose}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <p className="auto-modal__status">{dayStatusText(edit, t)}</p>
      {isMultiDayWeekdayRule(matchedRule) && (
        <div className="auto-field">
          <span className="auto-field__label">{t.splitQuestion}</span>
          <Segments
            action="day-target"
            options={targets}
            value={edit.editTarget}
            onChange={(value) => dispatch({ type: "target", value })}
          />
        </div>
      )}
      {showsScopeChoice(edit) && (
        <div className="auto-field">
          <span className="auto-field__label">{t.scopeTitle}</span>
          <Segments
            action="day-scope"
            options={scopes}
            value={edit.scope}
            onChange={(value) => dispatch({ type: "scope", value })}
          />
        </div>
      )}
      <WallpaperPicker
        texts={texts}
        t={t}
        config={config}
        chosenId={edit.wallpaperId}
        query={query}
        onQuery={onQuery}
        onChoose={(value) => dispatch({ type: "wallpaper", value })}
      />
      <label className="auto-field">
        <span className="auto-field__label">{s.ruleName}</span>
        <input
          type="text"
          data-field="day-name"
          value={edit.name}
          placeholder={dayRuleDefaultName(day, edit.scope)}
          onChange={(event) => dispatch({ type: "name", value: event.target.value })}
        />
      </label>
      <MonitorField texts={texts} prefix="day" monitors={monitors} monitorId={edit.monitorId} dispatch={dispatch} />
      <TimeWindowFields
        texts={texts}
        t={t}
        prefix="day"
        allDay={edit.allDay}
        startHhmm={edit.startHhmm}
        endHhmm={edit.endHhmm}
        dispatch={dispatch}
      />
      <footer className="auto-modal__footer">
        <div className="auto-modal__footer-side">
          {matchedRule && (
            <button type="button" className="auto-btn" data-action="day-restore" onClick={() => onRestore(edit)}>
              {t.restoreDaily}
            </button>
          )}
          <button type="button" className="auto-btn" data-action="day-full-editor" onClick={() => onFullEdit(edit)}>
            {t.fullEditor}
          </button>
        </div>
        <div className="auto-modal__footer-side">
          <button type="button" className="auto-btn" data-action="day-cancel" onClick={onClose}>
            {s.cancel}
          </button>
          <button
            type="button"
            className="auto-btn auto-btn--primary"
            data-action="day-save"
            onClick={() => onSave(edit)}
          >
            {t.saveAndApply}
          </button>
        </div>
      </footer>
    </AutomationModal>
  );
}
