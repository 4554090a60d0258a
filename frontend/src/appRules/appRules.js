// The list of application rules the editor maintains; the engine evaluates them.

export const maxAppRules = 64;
export const APP_RULE_CONDITIONS = Object.freeze(["foreground", "running"]);
export const APP_RULE_ACTIONS = Object.freeze(["pause", "mute", "keepRunning"]);

// The panel is offered only where the engine can see other programs' windows.
export function appRulesShown(platform) {
  return platform === "windows";
}

export function normalizeProcessName(text) {
  const unquoted = String(text ?? "")
    .trim()
    .replace(/^"+|"+$/g, "");
  const last = unquoted.split(/[\\/]/).pop().trim().toLowerCase();
  return last.endsWith(".exe") ? last.slice(0, -4) : last;
}

export function addAppRule(rules, text, condition = "foreground", action = "pause", now = Date.now()) {
  const name = String(text ?? "").trim();
  const key = normalizeProcessName(name);
  if (!key || rules.length >= maxAppRules) return rules;
  const duplicate = rules.some(
    (rule) => normalizeProcessName(rule.process) === key && rule.condition === condition && rule.action === action,
  );
  if (duplicate) return rules;
  return [...rules, { id: `app-rule-${now.toString(36)}-${key}`, process: name, condition, action, enabled: true }];
}

export function updateAppRule(rules, id, changes) {
  return rules.map((rule) => (rule.id === id ? { ...rule, ...changes } : rule));
}

// A typed name is kept unless it normalises to nothing or only differs in surrounding blanks.
export function renameAppRule(rules, id, text) {
  const name = String(text ?? "").trim();
  const rule = rules.find((r) => r.id === id);
  if (!rule || !normalizeProcessName(name) || name === rule.process) return rules;
  return updateAppRule(rules, id, { process: name });
}

export function deleteAppRule(rules, id) {
  return rules.filter((rule) => rule.id !== id);
}

export function usedProcessKeys(rules) {
  return new Set(rules.map((rule) => normalizeProcessName(rule.process)));
}
