import { ArrowDown, ArrowUp, Pencil, Trash2 } from "lucide-react";
import { ruleSummaryText } from "../schedule/ruleText.js";
import Switch from "./Switch.jsx";
import { wallpaperTitle } from "./library.js";
import { TEMPLATE_KINDS } from "./ruleEditor.js";

function templateTexts(kind, s, t) {
  switch (kind) {
    case "birthday":
      return [s.tplBirthday, s.tplBirthdayDesc];
    case "weekday":
      return [s.tplWeekday, s.tplWeekdayDesc];
    case "weekend":
      return [t.tplWeekend, t.tplWeekendDesc];
    case "workday":
      return [t.tplWorkday, t.tplWorkdayDesc];
    case "timeRange":
      return [s.tplTimeRange, s.tplTimeRangeDesc];
    default:
      return [s.tplExactDate, s.tplExactDateDesc];
  }
}

function RuleRow({ t, config, rule, first, last, actions }) {
  const open = () => actions.open(rule);
  return (
    <li className="auto-rule" data-rule-id={rule.id} data-enabled={rule.enabled ? "true" : "false"}>
      <Switch on={rule.enabled} label={t.enableRule} action="rule-enabled" onChange={() => actions.toggle(rule.id)} />
      <button type="button" className="auto-rule__name" data-action="rule-open" onClick={open}>
        {rule.name}
      </button>
      <button type="button" className="auto-chip" data-action="rule-open-summary" onClick={open}>
        {ruleSummaryText(rule)}
      </button>
      <span className="auto-rule__wallpaper">→ {wallpaperTitle(config, rule.wallpaperId, t.noWallpaper)}</span>
      <span className="auto-rule__tools">
        <button
          type="button"
          className="auto-icon-btn"
          data-action="rule-up"
          aria-label={t.moveUp}
          title={t.moveUp}
          disabled={first}
          onClick={() => actions.move(rule.id, -1)}
        >
          <ArrowUp size={14} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="auto-icon-btn"
          data-action="rule-down"
          aria-label={t.moveDown}
          title={t.moveDown}
          disabled={last}
          onClick={() => actions.move(rule.id, 1)}
        >
          <ArrowDown size={14} aria-hidden="true" />
        </button>
        <button type="button" className="auto-btn auto-btn--small" data-action="rule-edit" onClick={open}>
          <Pencil size={12} aria-hidden="true" /> {t.edit}
        </button>
        <button
          type="button"
          className="auto-icon-btn auto-icon-btn--danger"
          data-action="rule-delete"
          aria-label={t.deleteRule}
          title={t.deleteRule}
          onClick={() => actions.remove(rule.id)}
        >
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </span>
    </li>
  );
}

// The rules switch, the six templates and the rule list. `actions`: setEnabled, template, open,
// toggle, move, remove.
export default function RulesBlock({ texts, t, config, actions }) {
  const s = texts.schedule;
  const rules = config.schedule?.rules ?? [];
  return (
    <section className="auto-block auto-rules">
      <div className="auto-block__head">
        <div>
          <h3 className="auto-block__title">{s.rulesSectionTitle}</h3>
          <p className="auto-block__desc">{s.rulesSectionDesc}</p>
        </div>
        <Switch
          on={config.schedule?.rulesEnabled}
          label={s.enableRules}
          action="rules-enabled"
          onChange={actions.setEnabled}
        />
      </div>
      <div className="auto-templates">
        {TEMPLATE_KINDS.map((kind) => {
          const [title, desc] = templateTexts(kind, s, t);
          return (
            <button
              key={kind}
              type="button"
              className="auto-template"
              data-action="rule-template"
              data-template={kind}
              onClick={() => actions.template(kind)}
            >
              <strong className="auto-template__title">{title}</strong>
              <span className="auto-template__desc">{desc}</span>
            </button>
          );
        })}
      </div>
      <p className="auto-block__tip">{s.priorityTip}</p>
      {rules.length === 0 ? (
        <p className="auto-block__empty">{s.noRules}</p>
      ) : (
        <ul className="auto-rule-list">
          {rules.map((rule, index) => (
            <RuleRow
              key={rule.id || index}
              t={t}
              config={config}
              rule={rule}
              first={index === 0}
              last={index === rules.length - 1}
              actions={actions}
            />
          ))}
        </ul>
      )}
    </section>
  );
}
