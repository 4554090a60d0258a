import { Trash2 } from "lucide-react";
import { APP_RULE_ACTIONS, APP_RULE_CONDITIONS } from "./appRules.js";
import { appRulesText } from "./appRulesTexts.js";

// One rule; the name is committed when its field loses focus (Enter leaves the field).
export default function AppRuleRow({ rule, english, draft, onDraft, onCommitName, onChange, onDelete }) {
  const text = (key) => appRulesText(key, english);
  const enabledLabel = text(rule.enabled ? "enabled" : "disabled");
  return (
    <li className={`app-rule${rule.enabled ? "" : " is-disabled"}`} data-rule-id={rule.id}>
      <input
        className="app-rule__name"
        aria-label={text("programName")}
        value={draft ?? rule.process}
        onChange={(event) => onDraft(event.target.value)}
        onBlur={(event) => onCommitName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") event.currentTarget.blur();
        }}
      />
      <select
        className="app-rule__select"
        aria-label={text("when")}
        value={rule.condition}
        onChange={(event) => onChange({ condition: event.target.value })}
      >
        {APP_RULE_CONDITIONS.map((condition) => (
          <option key={condition} value={condition}>
            {text(condition)}
          </option>
        ))}
      </select>
      <select
        className="app-rule__select"
        aria-label={text("action")}
        value={rule.action}
        onChange={(event) => onChange({ action: event.target.value })}
      >
        {APP_RULE_ACTIONS.map((action) => (
          <option key={action} value={action}>
            {text(action)}
          </option>
        ))}
      </select>
      <button
        type="button"
        role="switch"
        className={`app-rule__switch${rule.enabled ? " is-on" : ""}`}
        aria-checked={rule.enabled}
        aria-label={enabledLabel}
        title={enabledLabel}
        onClick={() => onChange({ enabled: !rule.enabled })}
      >
        <span className="app-rule__knob" />
      </button>
      <button
        type="button"
        className="app-rule__delete"
        aria-label={text("delete")}
        title={text("delete")}
        onClick={onDelete}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
    </li>
  );
}
