// The parts of a moment that the schedule reads, all in the page's local time zone.

// A Date or epoch milliseconds.
export function asDate(time) {
  return new Date(time instanceof Date ? time.getTime() : time);
}

export function localParts(time) {
  const date = asDate(time);
  const weekday = date.getDay();
  return {
    year: date.getFullYear(),
    month: date.getMonth() + 1,
    day: date.getDate(),
    weekday: weekday === 0 ? 7 : weekday,
    minuteOfDay: date.getHours() * 60 + date.getMinutes(),
    unixSeconds: Math.floor(date.getTime() / 1000),
  };
}

// Local midnight of the date, without the Date constructor's 1900 offset for years 0 to 99.
export function localMidnight(year, month, day) {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  date.setHours(0, 0, 0, 0);
  return date;
}
