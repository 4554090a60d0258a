// The schedule as the in-browser preview sees it: the page's own evaluator stands in for the
// engine's status, forecast and solar times.

import { evaluateClientSchedule, weekForecast } from "../schedule/clientSchedule.js";
import { clientSolarTimes } from "../schedule/clientSolar.js";

export const clientSchedule = Object.freeze({
  evaluate: (config, nowMs, rotation) => evaluateClientSchedule(config, nowMs, rotation),
  forecast: (config, days, nowMs) => weekForecast(config, days, nowMs),
  solarTimes: (latitude, longitude, nowMs) => clientSolarTimes(latitude, longitude, nowMs),
});
