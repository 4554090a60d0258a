// The day being edited in the forecast's day editor: how it opens, its edits, and what it saves.

import { defaultWallpaperId, EVERY_MONITOR } from "./library.js";
import { dayRuleDefaultName, findMatchedRule, triggerForDay } from "./dayRules.js";
import { completeRule, isMultiDayWeekdayRule } from "./ruleRecords.js";

function openingScope(rule) {
  const kind = rule?.trigger?.triggerType;
  return kind === "exactDate" || kind === "annualDate" ? kind : "weekday";
}

export function openDayEdit(config, day, dayIdx) {
  const matchedRule = findMatchedRule(config, day);
  const scope = openingScope(matchedRule);
  const keepsName = Boolean(matchedRule) && !isMultiDayWeekdayRule(matchedRule);
  return {
    day,
    dayIdx,
    matchedRule,
    scope,
    editTarget: "singleDay",
    name: keepsName ? matchedRule.name : dayRuleDefaultName(day, scope),
    customNameTouched: keepsName,
    wallpaperId: matchedRule?.wallpaperId ?? day.wallpaperId ?? defaultWallpaperId(config),
    allDay: matchedRule?.allDay ?? true,
    startHhmm: matchedRule?.startHhmm ?? "00:00",
    endHhmm: matchedRule?.endHhmm ?? "23:59",
    monitorId: matchedRule?.monitorId ?? EVERY_MONITOR,
  };
}

// Actions: { type, value }.
export function dayEditReducer(edit, action) {
  const { value } = action;
  switch (action.type) {
    case "target":
      if (value === "wholeRule" && edit.matchedRule) {
        return { ...edit, editTarget: value, name: edit.matchedRule.name, customNameTouched: true };
      }
      return {
        ...edit,
        editTarget: "singleDay",
        name: dayRuleDefaultName(edit.day, edit.scope),
        customNameTouched: false,
      };
    case "scope":
      return {
        ...edit,
        scope: value,
        name: edit.customNameTouched ? edit.name : dayRuleDefaultName(edit.day, value),
      };
    case "name":
      return { ...edit, name: value, customNameTouched: true };
    case "wallpaper":
      return { ...edit, wallpaperId: value };
    case "allDay":
      return { ...edit, allDay: value };
    case "start":
      return { ...edit, startHhmm: value };
    case "end":
      return { ...edit, endHhmm: value };
    case "monitor":
      return { ...edit, monitorId: value };
    default:
      return edit;
  }
}

// The scope choice is hidden while a multi-day rule is edited as a whole.
export function showsScopeChoice(edit) {
  return !(isMultiDayWeekdayRule(edit.matchedRule) && edit.editTarget === "wholeRule");
}

export function upsertInput(edit, newId) {
  const { day, scope, editTarget, name, wallpaperId, allDay, startHhmm, endHhmm, monitorId } = edit;
  return { day, scope, editTarget, name, wallpaperId, allDay, startHhmm, endHhmm, monitorId, newId };
}

// The rule that the full rule editor opens with.
export function fullRuleFromDay(edit, newId) {
  if (edit.matchedRule) return edit.matchedRule;
  return completeRule({
    id: newId,
    name: String(edit.name ?? "").trim() || dayRuleDefaultName(edit.day, edit.scope),
    enabled: true,
    trigger: triggerForDay(edit.day, edit.scope),
    allDay: edit.allDay,
    startHhmm: edit.startHhmm,
    endHhmm: edit.endHhmm,
    wallpaperId: edit.wallpaperId,
    monitorId: edit.monitorId,
  });
}
