// Option tables and texts of the pause and power controls (engine dock, Settings).

export const pauseForMinutes = Object.freeze([15, 30, 60, 120]);
export const lowBatteryOptions = Object.freeze([0, 10, 15, 20, 30]);
export const highCpuOptions = Object.freeze([70, 80, 85, 90, 95]);

export function pauseDurationLabel(minutes, english = false) {
  if (minutes % 60 === 0) {
    const hours = minutes / 60;
    return english ? `${hours} hour${hours > 1 ? "s" : ""}` : `${hours} 小时`;
  }
  return english ? `${minutes} min` : `${minutes} 分钟`;
}

const pad2 = (n) => String(n).padStart(2, "0");

function sameLocalDay(a, b) {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

// null when there is no deadline still to come.
export function pauseResumeText(deadlineMs, nowMs, english = false) {
  if (deadlineMs == null || !(deadlineMs > nowMs)) return null;
  const deadline = new Date(deadlineMs);
  const time = `${pad2(deadline.getHours())}:${pad2(deadline.getMinutes())}`;
  if (sameLocalDay(deadline, new Date(nowMs))) return english ? `Resumes at ${time}` : `将于 ${time} 自动恢复`;
  return english ? `Resumes tomorrow at ${time}` : `将于明天 ${time} 自动恢复`;
}
