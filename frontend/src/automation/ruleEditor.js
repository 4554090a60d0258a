// The rule editor: template rules, trigger edits as a reducer, and saving the edited rule.

import { ruleSummaryText } from "../schedule/ruleText.js";
import { defaultWallpaperId, EVERY_MONITOR } from "./library.js";
import { completeRule, scheduleRules, withRules } from "./ruleRecords.js";

export const TRIGGER_KINDS = Object.freeze(["annualDate", "weekdays", "monthlyDay", "exactDate"]);
export const TEMPLATE_KINDS = Object.freeze(["birthday", "weekday", "weekend", "workday", "timeRange", "exactDate"]);

function today(nowMs) {
  const date = new Date(nowMs);
  return { year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate() };
}

export function freshTrigger(kind, nowMs) {
  const { year, month, day } = today(nowMs);
  switch (kind) {
    case "exactDate":
      return { triggerType: "exactDate", year, month, day };
    case "annualDate":
      return { triggerType: "annualDate", month, day };
    case "monthlyDay":
      return { triggerType: "monthlyDay", day };
    default:
      return { triggerType: "weekdays", days: [4] };
  }
}

const weekdays = (days) => ({ triggerType: "weekdays", days });
const ALL_DAY = { allDay: true, startHhmm: "00:00", endHhmm: "23:59" };

function templateParts(kind, nowMs) {
  switch (kind) {
    case "birthday":
      return { name: "我的生日", trigger: freshTrigger("annualDate", nowMs), ...ALL_DAY };
    case "weekday":
      return { name: "星期四专属壁纸", trigger: weekdays([4]), ...ALL_DAY };
    case "weekend":
      return { name: "周末放松模式", trigger: weekdays([6, 7]), ...ALL_DAY };
    case "workday":
      return {
        name: "工作日专注模式",
        trigger: weekdays([1, 2, 3, 4, 5]),
        allDay: false,
        startHhmm: "09:00",
        endHhmm: "18:00",
      };
    case "timeRange":
      return {
        name: "夜间护眼壁纸",
        trigger: weekdays([1, 2, 3, 4, 5, 6, 7]),
        allDay: false,
        startHhmm: "20:00",
        endHhmm: "07:00",
      };
    case "exactDate":
      return { name: "特别纪念日", trigger: freshTrigger("exactDate", nowMs), ...ALL_DAY };
    default:
      return {};
  }
}

export function templateRule(kind, { config, id, nowMs }) {
  return completeRule({
    id,
    name: "",
    enabled: true,
    trigger: weekdays([4]),
    ...ALL_DAY,
    wallpaperId: defaultWallpaperId(config),
    monitorId: EVERY_MONITOR,
    ...templateParts(kind, nowMs),
  });
}

const pad2 = (n) => String(n).padStart(2, "0");

export function exactDateText(trigger) {
  if (trigger?.triggerType !== "exactDate") return "";
  return `${trigger.year}-${pad2(trigger.month)}-${pad2(trigger.day)}`;
}

// Year, month and day must all parse to non-zero numbers.
function parseExactDate(text) {
  const parts = String(text ?? "")
    .split("-")
    .map((part) => Number.parseInt(part, 10));
  if (parts.length !== 3 || parts.some((part) => !Number.isFinite(part) || part === 0)) return null;
  const [year, month, day] = parts;
  return { triggerType: "exactDate", year, month, day };
}

function toggledDays(days, day) {
  if (days.includes(day)) return days.length > 1 ? days.filter((d) => d !== day) : days;
  return [...days, day].sort((a, b) => a - b);
}

function withTrigger(rule, trigger) {
  return { ...rule, trigger };
}

function annualPart(rule, key) {
  return rule.trigger?.triggerType === "annualDate" ? rule.trigger[key] : 1;
}

// Actions: { type, value, nowMs? }.
export function ruleEditorReducer(rule, action) {
  const { value } = action;
  switch (action.type) {
    case "name":
      return { ...rule, name: value };
    case "kind":
      return withTrigger(rule, freshTrigger(value, action.nowMs));
    case "annualMonth":
      return withTrigger(rule, { triggerType: "annualDate", month: value, day: annualPart(rule, "day") });
    case "annualDay":
      return withTrigger(rule, { triggerType: "annualDate", month: annualPart(rule, "month"), day: value });
    case "holiday":
      return { ...rule, name: value.name, trigger: { triggerType: "annualDate", month: value.month, day: value.day } };
    case "exactDate": {
      const trigger = parseExactDate(value);
      return trigger ? withTrigger(rule, trigger) : rule;
    }
    case "monthlyDay":
      return withTrigger(rule, { triggerType: "monthlyDay", day: value });
    case "toggleWeekday": {
      if (rule.trigger?.triggerType !== "weekdays") return rule;
      const days = toggledDays(rule.trigger.days ?? [], value);
      return days === rule.trigger.days ? rule : withTrigger(rule, { triggerType: "weekdays", days });
    }
    case "allDay":
      return { ...rule, allDay: value };
    case "start":
      return { ...rule, startHhmm: value };
    case "end":
      return { ...rule, endHhmm: value };
    case "wallpaper":
      return { ...rule, wallpaperId: value };
    case "monitor":
      return { ...rule, monitorId: value };
    default:
      return rule;
  }
}

// A blank name becomes the summary; a known id is replaced in place, a new rule goes first.
export function saveRule(config, rule) {
  const complete = completeRule(rule);
  const name = complete.name.trim() || ruleSummaryText(complete);
  const saved = { ...complete, name };
  const rules = scheduleRules(config);
  const known = rules.some((candidate) => candidate.id === saved.id);
  const next = known ? rules.map((candidate) => (candidate.id === saved.id ? saved : candidate)) : [saved, ...rules];
  return { name, config: withRules(config, next, { rulesEnabled: true }) };
}
