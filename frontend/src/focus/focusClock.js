// What the Focus Mode page shows besides the timer: clock, date, countdown pill and the item.

import { countdownText } from "../schedule/countdown.js";

const pad2 = (n) => String(n).padStart(2, "0");
const WEEKDAYS = ["星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"];
export const FALLBACK_BACKGROUND_ID = "builtin-aurora";

export function clockText(now) {
  return `${pad2(now.getHours())}:${pad2(now.getMinutes())}`;
}

export function dateText(now) {
  return `${now.getFullYear()}年${now.getMonth() + 1}月${now.getDate()}日  ${WEEKDAYS[now.getDay()]}`;
}

const DATED_TRIGGERS = new Set(["annualDate", "exactDate"]);

function ruleDateText(trigger) {
  const monthDay = `${pad2(trigger.month)}-${pad2(trigger.day)}`;
  return trigger.triggerType === "exactDate" ? `${String(trigger.year).padStart(4, "0")}-${monthDay}` : monthDay;
}

// The first enabled dated rule in list order decides; null when there is none or its text is.
export function countdownPill(rules, now) {
  const rule = (rules ?? []).find((r) => r.enabled && DATED_TRIGGERS.has(r.trigger?.triggerType));
  if (!rule) return null;
  return countdownText(rule.name, ruleDateText(rule.trigger), now) || null;
}

export function initialBackgroundId(config) {
  return config.assignments?.[0]?.wallpaperId ?? config.wallpapers?.[0]?.id ?? FALLBACK_BACKGROUND_ID;
}

export function shownItem(wallpapers, backgroundId) {
  const items = wallpapers ?? [];
  return items.find((item) => item.id === backgroundId) ?? items[0] ?? null;
}
