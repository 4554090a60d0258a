// When a schedule rule applies: its day trigger, its time window and the rank among triggers.

const HHMM = /^(\d{1,2}):(\d{2})$/;

export function hhmmToMinutes(text) {
  const match = HHMM.exec(String(text ?? "").trim());
  if (!match) return 0;
  const hours = Math.min(Number(match[1]), 23);
  const minutes = Math.min(Number(match[2]), 59);
  return hours * 60 + minutes;
}

// Both ends included; a start after the end runs over midnight.
export function ruleWindowContains(rule, minute) {
  if (rule.allDay) return true;
  const start = hhmmToMinutes(rule.startHhmm);
  const end = hhmmToMinutes(rule.endHhmm);
  if (start <= end) return start <= minute && minute <= end;
  return minute >= start || minute <= end;
}

export function isLeapYear(year) {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function triggerMatchesDate(trigger, year, month, day, weekday) {
  switch (trigger?.triggerType) {
    case "exactDate":
      return trigger.year === year && trigger.month === month && trigger.day === day;
    case "annualDate":
      if (trigger.month === 2 && trigger.day === 29 && !isLeapYear(year)) return month === 2 && day === 28;
      return trigger.month === month && trigger.day === day;
    case "monthlyDay":
      return trigger.day === day;
    case "weekdays":
      return Array.isArray(trigger.days) && trigger.days.includes(weekday);
    default:
      return false;
  }
}

const PRIORITY = { exactDate: 100, annualDate: 80, monthlyDay: 60, weekdays: 40 };

// The higher wins.
export function triggerPriority(trigger) {
  return PRIORITY[trigger?.triggerType] ?? 0;
}
