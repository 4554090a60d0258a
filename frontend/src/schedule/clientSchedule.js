// What a configuration would play at a local moment, for previews: the configured assignments,
// overridden by the active playlist, then by the day phase's wallpaper, then by a matching rule.

import { clientSolarTimes, DAY_PHASES } from "./clientSolar.js";
import { asDate, localParts } from "./localTime.js";
import { playlistIndex } from "./playlistStep.js";
import { ruleWindowContains, triggerMatchesDate, triggerPriority } from "./ruleMatching.js";
import { ruleSummaryText } from "./ruleText.js";

const EVERY_MONITOR = "*";
const DEFAULT_INTERVAL_SECS = 900;
const MIN_INTERVAL_SECS = 10;

function currentFit(assignments) {
  return assignments[0]?.fit ?? "cover";
}

function everyMonitor(wallpaperId, fit) {
  return [{ monitorId: EVERY_MONITOR, wallpaperId, fit }];
}

function playlistStepOutcome(config, outcome, exists, parts, offset) {
  const { playlistEnabled, activePlaylistId } = config.schedule ?? {};
  if (!playlistEnabled || !activePlaylistId) return outcome;
  const playlist = (config.playlists ?? []).find((candidate) => candidate.id === activePlaylistId);
  const ids = (playlist?.wallpaperIds ?? []).filter(exists);
  if (ids.length === 0) return outcome;
  const interval = Math.max(MIN_INTERVAL_SECS, Number(playlist.intervalSecs) || DEFAULT_INTERVAL_SECS);
  const step = Math.floor(parts.unixSeconds / interval) + offset;
  const wallpaperId = ids[playlistIndex(step, ids.length, Boolean(playlist.shuffle))];
  return {
    ...outcome,
    assignments: everyMonitor(wallpaperId, currentFit(outcome.assignments)),
    activeRuleLabel: `播放列表：${playlist.name}`,
    matchedRuleSource: "playlist",
  };
}

function phaseWallpaperId(solar, phase) {
  if (phase === DAY_PHASES.dawn) return solar.dawnWallpaperId;
  if (phase === DAY_PHASES.day) return solar.dayWallpaperId;
  if (phase === DAY_PHASES.dusk) return solar.duskWallpaperId;
  return solar.nightWallpaperId;
}

function dayPhaseOutcome(config, outcome, exists, date) {
  const solar = config.schedule?.solar;
  if (!solar?.enabled) return outcome;
  const phase = clientSolarTimes(solar.latitude, solar.longitude, date).currentPhase;
  const wallpaperId = phaseWallpaperId(solar, phase);
  if (!wallpaperId || !exists(wallpaperId)) return outcome;
  return {
    ...outcome,
    assignments: everyMonitor(wallpaperId, currentFit(outcome.assignments)),
    activeRuleLabel: `日出日落：${phase}`,
    matchedRuleSource: "solar",
  };
}

function winningRule(rules, exists, parts) {
  const { year, month, day, weekday, minuteOfDay } = parts;
  const candidates = rules
    .map((rule, position) => ({ rule, position }))
    .filter(
      ({ rule }) =>
        rule.enabled &&
        exists(rule.wallpaperId) &&
        triggerMatchesDate(rule.trigger, year, month, day, weekday) &&
        ruleWindowContains(rule, minuteOfDay),
    );
  candidates.sort(
    (a, b) => triggerPriority(b.rule.trigger) - triggerPriority(a.rule.trigger) || a.position - b.position,
  );
  return candidates[0]?.rule ?? null;
}

function withRuleAssignment(assignments, rule, fit) {
  const monitorId = rule.monitorId ?? EVERY_MONITOR;
  if (monitorId === EVERY_MONITOR) return everyMonitor(rule.wallpaperId, fit);
  const entry = { monitorId, wallpaperId: rule.wallpaperId, fit };
  const index = assignments.findIndex((assignment) => assignment.monitorId === monitorId);
  if (index < 0) return [...assignments, entry];
  return assignments.map((assignment, position) => (position === index ? entry : assignment));
}

function ruleOutcome(config, outcome, exists, parts) {
  const { rulesEnabled, rules } = config.schedule ?? {};
  if (!rulesEnabled || !Array.isArray(rules) || rules.length === 0) return outcome;
  const rule = winningRule(rules, exists, parts);
  if (!rule) return outcome;
  const fit = rule.fit ?? currentFit(outcome.assignments);
  return {
    assignments: withRuleAssignment(outcome.assignments, rule, fit),
    activeRuleLabel: rule.name ? rule.name : ruleSummaryText(rule),
    matchedRuleId: rule.id,
    matchedRuleSource: "rule",
  };
}

export function evaluateClientSchedule(config, time = Date.now(), playlistOffset = 0) {
  const date = asDate(time);
  const parts = localParts(date);
  const library = new Set((config.wallpapers ?? []).map((item) => item.id));
  const exists = (id) => typeof id === "string" && library.has(id);
  let outcome = {
    assignments: (config.assignments ?? []).map((assignment) => ({ ...assignment })),
    activeRuleLabel: null,
    matchedRuleId: null,
    matchedRuleSource: "default",
  };
  outcome = playlistStepOutcome(config, outcome, exists, parts, playlistOffset);
  outcome = dayPhaseOutcome(config, outcome, exists, date);
  return ruleOutcome(config, outcome, exists, parts);
}

// The first day at the moment's own time, every later day at noon.
function forecastMoment(date, dayOffset) {
  const moment = new Date(date.getTime());
  moment.setDate(date.getDate() + dayOffset);
  if (dayOffset === 0) moment.setSeconds(0, 0);
  else moment.setHours(12, 0, 0, 0);
  return moment;
}

export function weekForecast(config, days = 7, time = Date.now()) {
  const date = asDate(time);
  const entries = [];
  for (let offset = 0; offset < days; offset += 1) {
    const moment = forecastMoment(date, offset);
    const { year, month, day, weekday } = localParts(moment);
    const outcome = evaluateClientSchedule(config, moment, 0);
    entries.push({
      year,
      month,
      day,
      weekday,
      activeRuleLabel: outcome.activeRuleLabel,
      wallpaperId: outcome.assignments[0]?.wallpaperId ?? null,
      matchedRuleId: outcome.matchedRuleId,
      matchedRuleSource: outcome.matchedRuleSource,
    });
  }
  return entries;
}
