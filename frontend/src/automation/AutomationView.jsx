import { useMemo, useState } from "react";
import { hostApi } from "../host/hostApi.js";
import { weekForecast } from "../schedule/clientSchedule.js";
import DayPhaseBlock from "./DayPhaseBlock.jsx";
import ForecastDayEditor from "./ForecastDayEditor.jsx";
import ForecastStrip from "./ForecastStrip.jsx";
import PlaylistBlock from "./PlaylistBlock.jsx";
import RuleEditor from "./RuleEditor.jsx";
import RulesBlock from "./RulesBlock.jsx";
import StatusBanner from "./StatusBanner.jsx";
import { automationTexts, fill } from "./automationTexts.js";
import { fullRuleFromDay, openDayEdit, upsertInput } from "./dayEditor.js";
import { clearDayRule, upsertDayRule } from "./dayRules.js";
import { saveRule, templateRule } from "./ruleEditor.js";
import { deleteRule, moveRule, toggleRuleEnabled } from "./ruleRecords.js";
import * as edits from "./scheduleEdits.js";
import { useMinuteClock } from "./useMinuteClock.js";
import { useSolarTimes } from "./useSolarTimes.js";
import { makeViewId } from "./viewIds.js";
import { bannerModel } from "./viewModels.js";
import "./automation.css";

// The Automation page. Every change goes straight to saveConfigAndRefresh(config, message);
// `now` gives epoch milliseconds and must keep its identity across renders.
export default function AutomationView({
  texts,
  english,
  config,
  monitors = [],
  activeRule,
  saveConfigAndRefresh,
  onNextWallpaper,
  api = hostApi,
  now = Date.now,
}) {
  const t = useMemo(() => automationTexts(english), [english]);
  const nowMs = useMinuteClock(now);
  const solar = config.schedule?.solar ?? {};
  const solarTimes = useSolarTimes(api, solar.latitude, solar.longitude, now);
  const [editingRule, setEditingRule] = useState(null);
  const [editingDay, setEditingDay] = useState(null);
  const [daySearch, setDaySearch] = useState("");
  const [playlistName, setPlaylistName] = useState("");

  const forecast = useMemo(() => weekForecast(config, 7, nowMs), [config, nowMs]);
  const banner = bannerModel(config, activeRule, nowMs, t);
  const save = (next, message) => saveConfigAndRefresh(next, message);
  const newId = (prefix) => makeViewId(prefix, now());

  const ruleActions = {
    setEnabled: (on) => save(edits.setScheduleFlag(config, "rulesEnabled", on)),
    template: (kind) => setEditingRule(templateRule(kind, { config, id: newId("rule"), nowMs: now() })),
    open: (rule) => setEditingRule(rule),
    toggle: (id) => save(toggleRuleEnabled(config, id)),
    move: (id, offset) => save(moveRule(config, id, offset)),
    remove: (id) => save(deleteRule(config, id), t.ruleDeleted),
  };
  const onSaveRule = (rule) => {
    const result = saveRule(config, rule);
    save(result.config, fill(t.ruleSaved, { name: result.name }));
    setEditingRule(null);
  };

  const openDay = (entry, index) => {
    setDaySearch("");
    setEditingDay(openDayEdit(config, entry, index));
  };
  const dayValues = (edit) => ({ m: edit.day.month, d: edit.day.day });
  const onSaveDay = (edit) => {
    const result = upsertDayRule(config, upsertInput(edit, newId("rule")));
    save(result.config, fill(t.daySaved, { ...dayValues(edit), name: result.ruleName }));
    setEditingDay(null);
  };
  const onRestoreDay = (edit) => {
    const result = clearDayRule(config, edit.day);
    if (result.changed) save(result.config, fill(t.dayRestored, dayValues(edit)));
    setEditingDay(null);
  };
  const onFullEditDay = (edit) => {
    setEditingRule(fullRuleFromDay(edit, newId("rule")));
    setEditingDay(null);
  };

  const solarActions = {
    setEnabled: (on) => save(edits.setSolarEnabled(config, on)),
    chooseCity: (name) => save(edits.chooseCity(config, name)),
    setSlot: (slot, id) => save(edits.setSlotWallpaper(config, slot, id)),
  };
  const playlistActions = {
    next: () => onNextWallpaper?.(),
    setFlag: (key, on) => save(edits.setScheduleFlag(config, key, on)),
    create: () => {
      const result = edits.createPlaylist(config, playlistName, newId("pl"));
      save(result.config, fill(t.playlistCreated, { name: result.name }));
      setPlaylistName("");
    },
    activate: (id) => save(edits.activatePlaylist(config, id)),
    setInterval: (id, secs) => save(edits.setPlaylistInterval(config, id, secs)),
    setShuffle: (id, on) => save(edits.setPlaylistShuffle(config, id, on)),
    remove: (id) => save(edits.deletePlaylist(config, id)),
    toggleItem: (id, itemId) => save(edits.togglePlaylistItem(config, id, itemId)),
  };

  return (
    <div className="auto-view" data-locale={english ? "en" : "zh"}>
      <StatusBanner texts={texts} t={t} banner={banner} />
      <ForecastStrip t={t} config={config} forecast={forecast} onEditDay={openDay} />
      <RulesBlock texts={texts} t={t} config={config} actions={ruleActions} />
      <DayPhaseBlock texts={texts} t={t} config={config} solarTimes={solarTimes} actions={solarActions} />
      <PlaylistBlock
        texts={texts}
        t={t}
        config={config}
        newName={playlistName}
        onNewName={setPlaylistName}
        actions={playlistActions}
      />
      {editingDay && (
        <ForecastDayEditor
          key={`${editingDay.day.year}-${editingDay.day.month}-${editingDay.day.day}`}
          texts={texts}
          t={t}
          config={config}
          monitors={monitors}
          initial={editingDay}
          query={daySearch}
          onQuery={setDaySearch}
          onSave={onSaveDay}
          onRestore={onRestoreDay}
          onFullEdit={onFullEditDay}
          onClose={() => setEditingDay(null)}
        />
      )}
      {editingRule && (
        <RuleEditor
          key={editingRule.id}
          texts={texts}
          t={t}
          config={config}
          monitors={monitors}
          rule={editingRule}
          now={now}
          onSave={onSaveRule}
          onClose={() => setEditingRule(null)}
        />
      )}
    </div>
  );
}
