// A short Chinese description of when a schedule rule applies.

const WEEKDAY_NAMES = ["周一", "周二", "周三", "周四", "周五", "周六", "周日"];

function weekdayName(day) {
  return day >= 1 && day <= 7 ? WEEKDAY_NAMES[day - 1] : `周${day}`;
}

function coversEveryDay(days) {
  const distinct = new Set(days);
  return distinct.size === 7 && WEEKDAY_NAMES.every((_, index) => distinct.has(index + 1));
}

function weekdaysText(days) {
  const sorted = [...(Array.isArray(days) ? days : [])].sort((a, b) => a - b);
  if (coversEveryDay(sorted)) return "每天";
  return `每${sorted.map(weekdayName).join("、")}`;
}

function triggerText(trigger) {
  switch (trigger?.triggerType) {
    case "exactDate":
      return `${trigger.year}年${trigger.month}月${trigger.day}日`;
    case "annualDate":
      return `每年 ${trigger.month}月${trigger.day}日`;
    case "monthlyDay":
      return `每月 ${trigger.day} 日`;
    case "weekdays":
      return weekdaysText(trigger.days);
    default:
      return "";
  }
}

export function ruleSummaryText(rule) {
  const text = triggerText(rule.trigger);
  return rule.allDay ? text : `${text} ${rule.startHhmm}-${rule.endHhmm}`;
}
