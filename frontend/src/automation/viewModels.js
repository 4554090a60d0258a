// What the banner, the forecast cards and the day editor's status line show.

import { evaluateClientSchedule } from "../schedule/clientSchedule.js";
import { ruleSummaryText } from "../schedule/ruleText.js";
import { fill } from "./automationTexts.js";
import { wallpaperTitle } from "./library.js";

// The engine's own label first, then the page's evaluation.
export function bannerModel(config, activeRule, nowMs, t) {
  const outcome = evaluateClientSchedule(config, nowMs);
  const label = activeRule || outcome.activeRuleLabel || null;
  const first = outcome.assignments[0];
  return {
    matched: Boolean(label),
    label,
    wallpaper: first ? wallpaperTitle(config, first.wallpaperId, t.noWallpaper) : null,
  };
}

export function cardLabel(entry, index, t) {
  if (index === 0) return t.today;
  if (index === 1) return t.tomorrow;
  return fill(t.weekdayLabel, { x: t.weekday(entry.weekday) });
}

export function cardModel(config, entry, index, t) {
  const label = cardLabel(entry, index, t);
  const title = wallpaperTitle(config, entry.wallpaperId, t.noWallpaper);
  const values = { m: entry.month, d: entry.day, x: t.weekday(entry.weekday), label, title };
  return {
    label,
    date: `${entry.month}/${entry.day}`,
    ruleLine: entry.activeRuleLabel || t.dailyWallpaper,
    title,
    today: index === 0,
    matched: Boolean(entry.activeRuleLabel),
    tooltip: fill(t.cardTooltip, values),
    ariaLabel: fill(t.cardAria, values),
  };
}

export function dayStatusText(edit, t) {
  const { matchedRule, day } = edit;
  if (matchedRule) {
    const summary = ruleSummaryText(matchedRule);
    return fill(t.statusMatched, { name: matchedRule.name || summary, summary });
  }
  if (day.matchedRuleSource === "solar" || day.matchedRuleSource === "playlist") {
    return fill(t.statusControlled, { label: day.activeRuleLabel ?? "" });
  }
  return t.statusDaily;
}
