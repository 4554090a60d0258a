// Schedule rules as complete records, and the edits of the rule list inside a config.

import { EVERY_MONITOR } from "./library.js";

// Every member in the stored order; the optional fit only when the rule has one.
export function completeRule(rule) {
  const record = {
    id: rule.id ?? "",
    name: rule.name ?? "",
    enabled: rule.enabled ?? true,
    trigger: rule.trigger,
    allDay: rule.allDay ?? true,
    startHhmm: rule.startHhmm ?? "00:00",
    endHhmm: rule.endHhmm ?? "23:59",
    wallpaperId: rule.wallpaperId ?? "",
    monitorId: rule.monitorId ?? EVERY_MONITOR,
  };
  return rule.fit === undefined || rule.fit === null ? record : { ...record, fit: rule.fit };
}

export function scheduleRules(config) {
  return Array.isArray(config?.schedule?.rules) ? config.schedule.rules : [];
}

export function withSchedule(config, changes) {
  return { ...config, schedule: { ...config.schedule, ...changes } };
}

export function withRules(config, rules, changes = {}) {
  return withSchedule(config, { ...changes, rules });
}

export function isMultiDayWeekdayRule(rule) {
  return rule?.trigger?.triggerType === "weekdays" && Array.isArray(rule.trigger.days) && rule.trigger.days.length > 1;
}

export function toggleRuleEnabled(config, ruleId) {
  return withRules(
    config,
    scheduleRules(config).map((rule) =>
      rule.id === ruleId ? completeRule({ ...rule, enabled: !rule.enabled }) : rule,
    ),
  );
}

// Moves past either end leave the list as it is.
export function moveRule(config, ruleId, offset) {
  const rules = [...scheduleRules(config)];
  const from = rules.findIndex((rule) => rule.id === ruleId);
  const to = from + offset;
  if (from < 0 || to < 0 || to >= rules.length) return config;
  const [moved] = rules.splice(from, 1);
  rules.splice(to, 0, moved);
  return withRules(config, rules);
}

export function deleteRule(config, ruleId) {
  return withRules(
    config,
    scheduleRules(config).filter((rule) => rule.id !== ruleId),
  );
}
