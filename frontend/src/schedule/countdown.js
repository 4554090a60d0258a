// "So many days until" text for a titled date.

import { asDate, localMidnight } from "./localTime.js";

const DAY_MS = 86_400_000;

function dateNumbers(text) {
  const pieces = text.split("-").map((piece) => piece.trim());
  if (pieces.some((piece) => piece === "")) return null;
  const numbers = pieces.map(Number);
  return numbers.every(Number.isFinite) ? numbers : null;
}

// Parts out of range roll over as the calendar does; null when the text names no date.
function targetDate(text, today) {
  const numbers = dateNumbers(text);
  if (numbers?.length === 3) return localMidnight(...numbers);
  if (numbers?.length !== 2) return null;
  const [month, day] = numbers;
  const thisYear = localMidnight(today.getFullYear(), month, day);
  return thisYear < today ? localMidnight(today.getFullYear() + 1, month, day) : thisYear;
}

export function countdownText(title, dateText, time = Date.now()) {
  const name = String(title ?? "").trim();
  const text = String(dateText ?? "").trim();
  if (!name || !text) return null;
  const now = asDate(time);
  const today = localMidnight(now.getFullYear(), now.getMonth() + 1, now.getDate());
  const target = targetDate(text, today);
  if (!target || Number.isNaN(target.getTime())) return null;
  const days = Math.round((target.getTime() - today.getTime()) / DAY_MS);
  if (days > 0) return `距离 ${name} 还有 ${days} 天`;
  if (days === 0) return `今天是 · ${name}`;
  return `${name} · 已 ${-days} 天`;
}
