// What the in-browser preview takes as the schedule's outcome. Without an evaluator of its own
// the configured assignments stand and nothing is forecast.

export const configuredSchedule = {
  evaluate: (config) => ({
    assignments: config.assignments ?? [],
    activeRuleLabel: null,
    matchedRuleId: null,
    matchedRuleSource: "default",
  }),
  forecast: () => [],
  solarTimes: () => ({ dawnMins: 315, sunriseMins: 360, sunsetMins: 1080, duskMins: 1125, currentPhase: "白天" }),
};
