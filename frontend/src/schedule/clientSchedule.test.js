import { describe, expect, it } from "vitest";
import { evaluateClientSchedule, weekForecast } from "./clientSchedule.js";

// Sunday 21 June 2026, 12:00 in UTC+8: Unix time 1 782 014 400, step 1 980 016 of 900 seconds.
const NOON = new Date(2026, 5, 21, 12, 0);

function item(id) {
  return { id, title: id, kind: "video", tags: [] };
}

function rule(id, fields = {}) {
  return {
    id,
    name: id,
    enabled: true,
    trigger: { triggerType: "weekdays", days: [1, 2, 3, 4, 5, 6, 7] },
    allDay: true,
    startHhmm: "00:00",
    endHhmm: "23:59",
    wallpaperId: "b",
    monitorId: "*",
    ...fields,
  };
}

function config({ assignments, playlist, rules = [], solar = {} } = {}) {
  return {
    wallpapers: ["a", "b", "c", "d", "dawn", "day", "dusk", "night"].map(item),
    layout: "perMonitor",
    assignments: assignments ?? [{ monitorId: "*", wallpaperId: "a", fit: "contain" }],
    playlists: playlist ? [{ id: "pl", name: "精选", intervalSecs: 900, shuffle: false, ...playlist }] : [],
    schedule: {
      rulesEnabled: true,
      rules,
      solar: { enabled: false, latitude: 39.9042, longitude: 116.4074, ...solar },
      playlistEnabled: Boolean(playlist),
      activePlaylistId: playlist ? "pl" : null,
    },
  };
}

describe("evaluateClientSchedule", () => {
  it("leaves the configured assignments, copied, when nothing applies", () => {
    const input = config();
    const outcome = evaluateClientSchedule(input, NOON);
    expect(outcome).toEqual({
      assignments: [{ monitorId: "*", wallpaperId: "a", fit: "contain" }],
      activeRuleLabel: null,
      matchedRuleId: null,
      matchedRuleSource: "default",
    });
    outcome.assignments[0].wallpaperId = "changed";
    expect(input.assignments[0].wallpaperId).toBe("a");
  });

  it("plays the playlist item of the step on every monitor with the first assignment's fit", () => {
    const outcome = evaluateClientSchedule(config({ playlist: { wallpaperIds: ["a", "b", "c"] } }), NOON);
    expect(outcome).toEqual({
      assignments: [{ monitorId: "*", wallpaperId: "b", fit: "contain" }],
      activeRuleLabel: "播放列表：精选",
      matchedRuleId: null,
      matchedRuleSource: "playlist",
    });
  });

  it("moves the playlist on by the offset and takes the time as epoch milliseconds", () => {
    const input = config({ playlist: { wallpaperIds: ["a", "b", "c"] } });
    expect(evaluateClientSchedule(input, NOON.getTime(), 1).assignments[0].wallpaperId).toBe("c");
    expect(evaluateClientSchedule(input, NOON.getTime(), 2).assignments[0].wallpaperId).toBe("a");
  });

  it("gives a playlist without assignments to follow the fit cover", () => {
    const outcome = evaluateClientSchedule(config({ assignments: [], playlist: { wallpaperIds: ["c"] } }), NOON);
    expect(outcome.assignments).toEqual([{ monitorId: "*", wallpaperId: "c", fit: "cover" }]);
  });

  it("changes nothing for a playlist whose items are all gone", () => {
    const outcome = evaluateClientSchedule(config({ playlist: { wallpaperIds: ["gone", "deleted"] } }), NOON);
    expect(outcome.matchedRuleSource).toBe("default");
    expect(outcome.assignments).toEqual([{ monitorId: "*", wallpaperId: "a", fit: "contain" }]);
  });

  it.each([
    { intervalSecs: 0, seconds: 899, same: true },
    { intervalSecs: undefined, seconds: 899, same: true },
    { intervalSecs: 900, seconds: 900, same: false },
    { intervalSecs: 5, seconds: 9, same: true },
    { intervalSecs: 5, seconds: 10, same: false },
    { intervalSecs: 10, seconds: 10, same: false },
  ])(
    "with intervalSecs $intervalSecs, $seconds seconds on, the item stays: $same",
    ({ intervalSecs, seconds, same }) => {
      // Noon starts a step for every interval length used here.
      const input = config({ playlist: { wallpaperIds: ["a", "b", "c"], intervalSecs } });
      const first = evaluateClientSchedule(input, NOON).assignments[0].wallpaperId;
      const later = evaluateClientSchedule(input, NOON.getTime() + seconds * 1000).assignments[0].wallpaperId;
      expect(later === first).toBe(same);
    },
  );

  it("plays the day phase's wallpaper over the playlist, with the fit now in force", () => {
    const solar = { enabled: true, dayWallpaperId: "day", nightWallpaperId: "night" };
    const outcome = evaluateClientSchedule(config({ playlist: { wallpaperIds: ["c"] }, solar }), NOON);
    expect(outcome).toEqual({
      assignments: [{ monitorId: "*", wallpaperId: "day", fit: "contain" }],
      activeRuleLabel: "日出日落：白天",
      matchedRuleId: null,
      matchedRuleSource: "solar",
    });
    const night = evaluateClientSchedule(config({ solar }), new Date(2026, 5, 21, 23, 0));
    expect(night.activeRuleLabel).toBe("日出日落：夜晚");
  });

  it("a rule for one monitor over a playing playlist adds that monitor's entry", () => {
    const input = config({
      playlist: { wallpaperIds: ["c"] },
      rules: [rule("second screen", { monitorId: "DISPLAY-2", wallpaperId: "d", fit: "stretch" })],
    });
    expect(evaluateClientSchedule(input, NOON)).toEqual({
      assignments: [
        { monitorId: "*", wallpaperId: "c", fit: "contain" },
        { monitorId: "DISPLAY-2", wallpaperId: "d", fit: "stretch" },
      ],
      activeRuleLabel: "second screen",
      matchedRuleId: "second screen",
      matchedRuleSource: "rule",
    });
  });

  it("a rule for one monitor replaces that monitor's entry, with the first entry's fit when it has none", () => {
    const assignments = [
      { monitorId: "DISPLAY-1", wallpaperId: "a", fit: "center" },
      { monitorId: "DISPLAY-2", wallpaperId: "c", fit: "stretch" },
    ];
    const input = config({ assignments, rules: [rule("r", { monitorId: "DISPLAY-2", wallpaperId: "d" })] });
    expect(evaluateClientSchedule(input, NOON).assignments).toEqual([
      { monitorId: "DISPLAY-1", wallpaperId: "a", fit: "center" },
      { monitorId: "DISPLAY-2", wallpaperId: "d", fit: "center" },
    ]);
  });

  it("a rule for every monitor takes its own fit", () => {
    const input = config({ rules: [rule("r", { wallpaperId: "d", fit: "stretch" })] });
    expect(evaluateClientSchedule(input, NOON).assignments).toEqual([
      { monitorId: "*", wallpaperId: "d", fit: "stretch" },
    ]);
  });

  it("labels a rule without a name with its summary", () => {
    const input = config({ rules: [rule("r", { name: "", allDay: false, startHhmm: "11:00", endHhmm: "13:00" })] });
    expect(evaluateClientSchedule(input, NOON).activeRuleLabel).toBe("每天 11:00-13:00");
  });

  it("between rules of equal rank the earlier wins; a higher rank wins over an earlier one", () => {
    const sunday = { triggerType: "weekdays", days: [7] };
    const equal = config({ rules: [rule("first", { trigger: sunday }), rule("second", { wallpaperId: "c" })] });
    expect(evaluateClientSchedule(equal, NOON).matchedRuleId).toBe("first");
    const ranked = config({
      rules: [rule("weekly"), rule("monthly", { trigger: { triggerType: "monthlyDay", day: 21 }, wallpaperId: "c" })],
    });
    expect(evaluateClientSchedule(ranked, NOON).matchedRuleId).toBe("monthly");
  });

  it.each([
    { name: "a disabled rule", fields: { enabled: false } },
    { name: "a rule whose wallpaper is gone", fields: { wallpaperId: "gone" } },
    { name: "a rule without a wallpaper", fields: { wallpaperId: "" } },
    { name: "a rule outside its window", fields: { allDay: false, startHhmm: "13:00", endHhmm: "14:00" } },
  ])("skips $name", ({ fields }) => {
    expect(evaluateClientSchedule(config({ rules: [rule("r", fields)] }), NOON).matchedRuleSource).toBe("default");
  });

  it("ignores rules while they are switched off", () => {
    const input = config({ rules: [rule("r")] });
    input.schedule.rulesEnabled = false;
    expect(evaluateClientSchedule(input, NOON).matchedRuleSource).toBe("default");
  });
});

describe("weekForecast", () => {
  // A rule for the morning only: the first day is evaluated at the given time, the others at noon.
  const morning = config({
    playlist: { wallpaperIds: ["c"] },
    rules: [rule("早晨", { allDay: false, startHhmm: "08:00", endHhmm: "09:00", wallpaperId: "d" })],
  });

  it("gives seven days, the first at the time itself and the others at noon", () => {
    const days = weekForecast(morning, undefined, new Date(2026, 1, 26, 8, 30));
    expect(days).toHaveLength(7);
    expect(days[0]).toEqual({
      year: 2026,
      month: 2,
      day: 26,
      weekday: 4,
      activeRuleLabel: "早晨",
      wallpaperId: "d",
      matchedRuleId: "早晨",
      matchedRuleSource: "rule",
    });
    expect(days.slice(1).map(({ month, day, weekday }) => [month, day, weekday])).toEqual([
      [2, 27, 5],
      [2, 28, 6],
      [3, 1, 7],
      [3, 2, 1],
      [3, 3, 2],
      [3, 4, 3],
    ]);
    for (const entry of days.slice(1)) {
      expect(entry).toMatchObject({
        activeRuleLabel: "播放列表：精选",
        wallpaperId: "c",
        matchedRuleSource: "playlist",
      });
    }
  });

  it("covers the asked number of days across the year's end, without a wallpaper when nothing is assigned", () => {
    const days = weekForecast(config({ assignments: [] }), 3, new Date(2026, 11, 31, 23, 59).getTime());
    expect(days).toEqual([
      {
        year: 2026,
        month: 12,
        day: 31,
        weekday: 4,
        activeRuleLabel: null,
        wallpaperId: null,
        matchedRuleId: null,
        matchedRuleSource: "default",
      },
      {
        year: 2027,
        month: 1,
        day: 1,
        weekday: 5,
        activeRuleLabel: null,
        wallpaperId: null,
        matchedRuleId: null,
        matchedRuleSource: "default",
      },
      {
        year: 2027,
        month: 1,
        day: 2,
        weekday: 6,
        activeRuleLabel: null,
        wallpaperId: null,
        matchedRuleId: null,
        matchedRuleSource: "default",
      },
    ]);
  });
});
