// Turning a single day's choice into schedule rules, and taking away the rule that decides a day.

import { weekdayNames } from "../locale/labels.js";
import { ruleSummaryText } from "../schedule/ruleText.js";
import { completeRule, isMultiDayWeekdayRule, scheduleRules, withRules } from "./ruleRecords.js";

export function weekdayShort(weekday) {
  return weekdayNames.find((entry) => entry.num === weekday)?.short ?? String(weekday);
}

export function dayRuleDefaultName(day, scope) {
  if (scope === "exactDate") return `${day.month}月${day.day}日专属壁纸`;
  if (scope === "annualDate") return `每年${day.month}月${day.day}日纪念`;
  return `星期${weekdayShort(day.weekday)}专属壁纸`;
}

export function triggerForDay(day, scope) {
  if (scope === "exactDate") return { triggerType: "exactDate", year: day.year, month: day.month, day: day.day };
  if (scope === "annualDate") return { triggerType: "annualDate", month: day.month, day: day.day };
  return { triggerType: "weekdays", days: [day.weekday] };
}

const pad2 = (n) => String(n).padStart(2, "0");

export function dayRuleFallbackId(day) {
  return `rule-day-${day.year}${pad2(day.month)}${pad2(day.day)}`;
}

const singleDay = (trigger) => (Array.isArray(trigger?.days) && trigger.days.length === 1 ? trigger.days[0] : null);

export function ruleCoversDay(rule, day) {
  const trigger = rule?.trigger;
  switch (trigger?.triggerType) {
    case "weekdays":
      return singleDay(trigger) === day.weekday;
    case "exactDate":
      return trigger.year === day.year && trigger.month === day.month && trigger.day === day.day;
    case "annualDate":
      return trigger.month === day.month && trigger.day === day.day;
    default:
      return false;
  }
}

export function sameSingleDayTrigger(a, b) {
  if (!a || !b || a.triggerType !== b.triggerType) return false;
  switch (a.triggerType) {
    case "exactDate":
      return a.year === b.year && a.month === b.month && a.day === b.day;
    case "annualDate":
      return a.month === b.month && a.day === b.day;
    case "weekdays":
      return singleDay(a) !== null && singleDay(a) === singleDay(b);
    default:
      return false;
  }
}

export function findMatchedRule(config, day) {
  if (!day?.matchedRuleId) return null;
  return scheduleRules(config).find((rule) => rule.id === day.matchedRuleId) ?? null;
}

function withoutWeekday(rule, weekday) {
  return { ...rule, trigger: { ...rule.trigger, days: rule.trigger.days.filter((d) => d !== weekday) } };
}

const emptyWeekdayRule = (rule) =>
  rule.trigger?.triggerType === "weekdays" && Array.isArray(rule.trigger.days) && rule.trigger.days.length === 0;

function replaced(rules, id, record) {
  return rules.map((rule) => (rule.id === id ? record : rule));
}

function nextRules(rules, matched, input, fresh) {
  const { day, scope, editTarget } = input;
  const edited = (rule, trigger) =>
    completeRule({
      ...rule,
      name: fresh.name,
      enabled: true,
      trigger,
      allDay: fresh.allDay,
      startHhmm: fresh.startHhmm,
      endHhmm: fresh.endHhmm,
      wallpaperId: fresh.wallpaperId,
      monitorId: fresh.monitorId,
    });
  const multiDay = isMultiDayWeekdayRule(matched);
  if (matched && editTarget === "wholeRule") {
    const trigger = multiDay && scope === "weekday" ? matched.trigger : fresh.trigger;
    return replaced(rules, matched.id, edited(matched, trigger));
  }
  if (matched && ruleCoversDay(matched, day)) return replaced(rules, matched.id, edited(matched, fresh.trigger));
  if (multiDay && scope === "weekday") {
    const split = replaced(rules, matched.id, withoutWeekday(matched, day.weekday));
    return [fresh, ...split.filter((rule) => !emptyWeekdayRule(rule))];
  }
  const same = rules.find((rule) => rule.enabled && sameSingleDayTrigger(rule.trigger, fresh.trigger));
  if (same) return replaced(rules, same.id, edited(same, fresh.trigger));
  return [fresh, ...rules];
}

// input: { day, scope, editTarget, name, wallpaperId, allDay, startHhmm, endHhmm, monitorId, newId }.
export function upsertDayRule(config, input) {
  const draft = completeRule({
    id: input.newId || dayRuleFallbackId(input.day),
    name: String(input.name ?? "").trim(),
    enabled: true,
    trigger: triggerForDay(input.day, input.scope),
    allDay: input.allDay,
    startHhmm: input.startHhmm,
    endHhmm: input.endHhmm,
    wallpaperId: input.wallpaperId,
    monitorId: input.monitorId,
  });
  const ruleName = draft.name || ruleSummaryText(draft);
  const fresh = { ...draft, name: ruleName };
  const rules = nextRules(scheduleRules(config), findMatchedRule(config, input.day), input, fresh);
  return { ruleName, config: withRules(config, rules, { rulesEnabled: true }) };
}

// Leaves rulesEnabled as it is.
export function clearDayRule(config, day) {
  const matched = findMatchedRule(config, day);
  if (!matched) return { changed: false, ruleName: null, config };
  const rules = scheduleRules(config);
  const next = isMultiDayWeekdayRule(matched)
    ? replaced(rules, matched.id, withoutWeekday(matched, day.weekday)).filter(
        (rule) => rule.id !== matched.id || rule.trigger.days.length > 0,
      )
    : rules.filter((rule) => rule.id !== matched.id);
  return { changed: true, ruleName: matched.name, config: withRules(config, next) };
}
