// The cases shared with the native evaluator's tests: each side fills the defaults of its own
// configuration reader and resolves each monitor's wallpaper as the engine pass does.

import { describe, expect, it } from "vitest";
import fixture from "./scheduleCases.fixture.json";
import { evaluateClientSchedule } from "./clientSchedule.js";
import { makeDefaultConfig } from "../model/defaultConfig.js";

const RULE_DEFAULTS = { name: "", enabled: true, allDay: true, startHhmm: "00:00", endHhmm: "23:59", monitorId: "*" };
const PLAYLIST_DEFAULTS = { name: "", wallpaperIds: [], intervalSecs: 900, shuffle: false };

function caseConfig(config) {
  const base = makeDefaultConfig();
  const schedule = config.schedule ?? {};
  return {
    ...base,
    ...config,
    wallpapers: fixture.library.map((id) => ({ id, title: id, kind: "video", tags: [] })),
    playlists: (config.playlists ?? []).map((playlist) => ({ ...PLAYLIST_DEFAULTS, ...playlist })),
    schedule: {
      ...base.schedule,
      ...schedule,
      rules: (schedule.rules ?? []).map((rule) => ({ ...RULE_DEFAULTS, ...rule })),
      solar: { ...base.schedule.solar, ...schedule.solar },
    },
  };
}

function wallpaperOn(assignments, layout, monitorId) {
  const withId = (id) => assignments.find((assignment) => assignment.monitorId === id);
  const own = layout === "perMonitor" ? withId(monitorId) : undefined;
  return (own ?? withId("*") ?? assignments[0])?.wallpaperId ?? null;
}

function clientAnswer({ native, client, ...shared }) {
  return { ...shared, ...client };
}

describe("the schedule cases shared with the engine", () => {
  it("run in a zone of UTC+8", () => {
    expect(new Date(2026, 0, 1).getTimezoneOffset()).toBe(-480);
    expect(new Date(2026, 6, 1).getTimezoneOffset()).toBe(-480);
  });

  it.each(fixture.cases.map((entry) => [entry.name, entry]))("%s", (_name, entry) => {
    const { year, month, day, hour, minute, weekday, offsetMinutes } = entry.at;
    const time = new Date(year, month - 1, day, hour, minute);
    expect(time.getTimezoneOffset()).toBe(-offsetMinutes);
    expect(time.getDay() || 7).toBe(weekday);

    const config = caseConfig(entry.config);
    const outcome = evaluateClientSchedule(config, time, entry.rotationStep ?? 0);
    const monitors = entry.monitors ?? fixture.monitors;
    const wallpapers = Object.fromEntries(
      monitors.map((id) => [id, wallpaperOn(outcome.assignments, config.layout, id)]),
    );
    const expected = clientAnswer(entry.expected);
    expect({ wallpapers, label: outcome.activeRuleLabel }).toEqual({
      wallpapers: expected.wallpapers,
      label: expected.label,
    });
  });
});
