// Sunrise, sunset, dawn and dusk of the local day for a place, and the day phase of the moment.

import { asDate, localMidnight } from "./localTime.js";

const DAY_MS = 86_400_000;
const LAST_MINUTE = 1439;
const TWILIGHT_MINUTES = 45;
const DUSK_LEAD_MINUTES = 30;
const DEGREES = Math.PI / 180;

export const DAY_PHASES = Object.freeze({ dawn: "黎明", day: "白天", dusk: "黄昏", night: "夜晚" });

function dayOfYear(date) {
  const newYear = localMidnight(date.getFullYear(), 1, 1);
  return Math.floor((date.getTime() - newYear.getTime()) / DAY_MS) + 1;
}

function equationOfTimeMinutes(gamma) {
  return (
    229.18 *
    (0.000075 +
      0.001868 * Math.cos(gamma) -
      0.032077 * Math.sin(gamma) -
      0.014615 * Math.cos(2 * gamma) -
      0.040849 * Math.sin(2 * gamma))
  );
}

function declination(gamma) {
  return (
    0.006918 -
    0.399912 * Math.cos(gamma) +
    0.070257 * Math.sin(gamma) -
    0.006758 * Math.cos(2 * gamma) +
    0.000907 * Math.sin(2 * gamma) -
    0.002697 * Math.cos(3 * gamma) +
    0.00148 * Math.sin(3 * gamma)
  );
}

function clampMinute(value) {
  return Math.min(LAST_MINUTE, Math.max(0, value));
}

function phaseAt(now, { dawnMins, sunriseMins, sunsetMins, duskMins }) {
  if (dawnMins <= now && now < sunriseMins + TWILIGHT_MINUTES) return DAY_PHASES.dawn;
  if (sunriseMins + TWILIGHT_MINUTES <= now && now < sunsetMins - DUSK_LEAD_MINUTES) return DAY_PHASES.day;
  if (sunsetMins - DUSK_LEAD_MINUTES <= now && now < duskMins) return DAY_PHASES.dusk;
  return DAY_PHASES.night;
}

export function clientSolarTimes(latitude, longitude, time = Date.now()) {
  const date = asDate(time);
  const zone = -date.getTimezoneOffset();
  const gamma = ((2 * Math.PI) / 365) * (dayOfYear(date) - 1);
  const eq = equationOfTimeMinutes(gamma);
  const delta = declination(gamma);
  const phi = latitude * DEGREES;
  const k = Math.cos(90.833 * DEGREES) / (Math.cos(phi) * Math.cos(delta)) - Math.tan(phi) * Math.tan(delta);

  let sunriseMins = 360;
  let sunsetMins = 1080;
  // Where the sun neither rises nor sets (or k is not a number) the defaults stand.
  if (k >= -1 && k <= 1) {
    const hourAngle = Math.acos(k) / DEGREES;
    const noon = 720 - 4 * longitude - eq + zone;
    sunriseMins = clampMinute(Math.round(noon - 4 * hourAngle));
    sunsetMins = clampMinute(Math.round(noon + 4 * hourAngle));
  }
  const times = {
    dawnMins: Math.max(0, sunriseMins - TWILIGHT_MINUTES),
    sunriseMins,
    sunsetMins,
    duskMins: Math.min(LAST_MINUTE, sunsetMins + TWILIGHT_MINUTES),
  };
  return { ...times, currentPhase: phaseAt(date.getHours() * 60 + date.getMinutes(), times) };
}
