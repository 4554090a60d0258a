import { useState } from "react";
import { AppWindow, Plus, RefreshCw } from "lucide-react";
import { hostApi } from "../host/hostApi.js";
import AppRuleRow from "./AppRuleRow.jsx";
import {
  addAppRule,
  deleteAppRule,
  maxAppRules,
  normalizeProcessName,
  renameAppRule,
  updateAppRule,
  usedProcessKeys,
} from "./appRules.js";
import { appRulesText } from "./appRulesTexts.js";
import "./appRules.css";

// Edits Settings.appRules; every new list goes to onChange, which stores it.
export default function AppRulesEditor({ rules, isEn, onChange, api = hostApi }) {
  const text = (key) => appRulesText(key, isEn);
  const [field, setField] = useState("");
  const [drafts, setDrafts] = useState({});
  const [running, setRunning] = useState(null);
  const [loading, setLoading] = useState(false);

  const handOn = (next) => {
    if (next !== rules) onChange(next);
  };
  const addFromText = (value) => handOn(addAppRule(rules, value));
  const submitField = () => {
    addFromText(field);
    setField("");
  };
  const dropDraft = (id) => setDrafts(({ [id]: _dropped, ...others }) => others);
  const commitName = (id, value) => {
    dropDraft(id);
    handOn(renameAppRule(rules, id, value));
  };

  const loadRunning = async () => {
    setLoading(true);
    try {
      const apps = await api.listRunningApps();
      setRunning(Array.isArray(apps) ? apps : []);
    } catch {
      setRunning([]);
    } finally {
      setLoading(false);
    }
  };

  const full = rules.length >= maxAppRules;
  const used = usedProcessKeys(rules);
  return (
    <section className="app-rules" aria-label={text("heading")}>
      <h3 className="app-rules__heading">{text("heading")}</h3>
      <p className="app-rules__desc">{text("description")}</p>
      {rules.length === 0 ? (
        <p className="app-rules__empty">{text("empty")}</p>
      ) : (
        <ul className="app-rules__list">
          {rules.map((rule) => (
            <AppRuleRow
              key={rule.id}
              rule={rule}
              english={isEn}
              draft={drafts[rule.id]}
              onDraft={(value) => setDrafts((current) => ({ ...current, [rule.id]: value }))}
              onCommitName={(value) => commitName(rule.id, value)}
              onChange={(changes) => handOn(updateAppRule(rules, rule.id, changes))}
              onDelete={() => handOn(deleteAppRule(rules, rule.id))}
            />
          ))}
        </ul>
      )}
      <div className="app-rules__add">
        <input
          className="app-rules__field"
          value={field}
          placeholder={text("placeholder")}
          aria-label={text("programName")}
          onChange={(event) => setField(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.nativeEvent.isComposing) submitField();
          }}
        />
        <button
          type="button"
          className="app-rules__button app-rules__button--primary"
          data-action="add-app-rule"
          disabled={!normalizeProcessName(field) || full}
          onClick={submitField}
        >
          <Plus size={15} aria-hidden="true" />
          <span>{text("add")}</span>
        </button>
        <button
          type="button"
          className="app-rules__button"
          data-action="load-running-apps"
          disabled={loading}
          onClick={loadRunning}
        >
          {running === null ? <AppWindow size={15} aria-hidden="true" /> : <RefreshCw size={15} aria-hidden="true" />}
          <span>{text(running === null ? "pick" : "refresh")}</span>
        </button>
      </div>
      {running !== null &&
        (running.length === 0 ? (
          <p className="app-rules__empty">{text("noPrograms")}</p>
        ) : (
          <div className="app-rules__chips">
            {running.map((app) => {
              const added = used.has(normalizeProcessName(app.exe));
              return (
                <button
                  key={`${app.exe}\u0000${app.title}`}
                  type="button"
                  className="app-rules__chip"
                  title={app.title}
                  disabled={added}
                  onClick={() => addFromText(app.exe)}
                >
                  {added ? `${app.exe}${text("added")}` : app.exe}
                </button>
              );
            })}
          </div>
        ))}
      <p className="app-rules__note">{text("note")}</p>
    </section>
  );
}
