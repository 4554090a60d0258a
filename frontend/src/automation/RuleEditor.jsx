import { useId, useReducer } from "react";
import AutomationModal from "./AutomationModal.jsx";
import { MonitorField, Segments, TimeWindowFields, WallpaperOptions } from "./RuleFields.jsx";
import TriggerFields from "./TriggerFields.jsx";
import { libraryItems } from "./library.js";
import { ruleEditorReducer, TRIGGER_KINDS } from "./ruleEditor.js";

const KIND_LABELS = {
  annualDate: "kindAnnualDate",
  weekdays: "kindWeekdays",
  monthlyDay: "kindMonthlyDay",
  exactDate: "kindExactDate",
};

// Edits one rule; nothing is stored until onSave gets the edited rule.
export default function RuleEditor({ texts, t, config, monitors, rule: initial, now, onSave, onClose }) {
  const [rule, dispatch] = useReducer(ruleEditorReducer, initial);
  const titleId = useId();
  const s = texts.schedule;
  const kinds = TRIGGER_KINDS.map((kind) => ({ value: kind, label: t[KIND_LABELS[kind]] }));

  return (
    <AutomationModal className="auto-modal--rule" labelledBy={titleId} onClose={onClose}>
      <h3 id={titleId} className="auto-modal__title">
        {t.ruleEditorTitle}
      </h3>
      <label className="auto-field">
        <span className="auto-field__label">{s.ruleName}</span>
        <input
          type="text"
          data-field="rule-name"
          value={rule.name}
          placeholder={t.ruleNamePlaceholder}
          onChange={(event) => dispatch({ type: "name", value: event.target.value })}
        />
      </label>
      <div className="auto-field">
        <span className="auto-field__label">{s.ruleTriggerType}</span>
        <Segments
          action="rule-kind"
          options={kinds}
          value={rule.trigger?.triggerType}
          onChange={(value) => dispatch({ type: "kind", value, nowMs: now() })}
        />
      </div>
      <div className="auto-field">
        <TriggerFields t={t} trigger={rule.trigger} dispatch={dispatch} />
      </div>
      <TimeWindowFields
        texts={texts}
        t={t}
        prefix="rule"
        allDay={rule.allDay}
        startHhmm={rule.startHhmm}
        endHhmm={rule.endHhmm}
        dispatch={dispatch}
      />
      <label className="auto-field">
        <span className="auto-field__label">{s.ruleWallpaper}</span>
        <select
          data-field="rule-wallpaper"
          value={rule.wallpaperId}
          onChange={(event) => dispatch({ type: "wallpaper", value: event.target.value })}
        >
          <WallpaperOptions t={t} items={libraryItems(config)} selectedId={rule.wallpaperId} />
        </select>
      </label>
      <MonitorField texts={texts} prefix="rule" monitors={monitors} monitorId={rule.monitorId} dispatch={dispatch} />
      <footer className="auto-modal__footer">
        <button type="button" className="auto-btn" data-action="rule-cancel" onClick={onClose}>
          {s.cancel}
        </button>
        <button
          type="button"
          className="auto-btn auto-btn--primary"
          data-action="rule-save"
          onClick={() => onSave(rule)}
        >
          {s.saveRule}
        </button>
      </footer>
    </AutomationModal>
  );
}
