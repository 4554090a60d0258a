// The texts of the scene's widget overlay.

const WEEKDAYS = ["星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"];

export const INFO_SEPARATOR = "   |   ";
export const WAITING_FOR_MEDIA = "♪ 等待系统音乐播放";

function twoDigits(value) {
  return String(value).padStart(2, "0");
}

// Local time; the 12-hour clock shows hour 0 as 12 and has no morning or afternoon marker.
export function clockText(now, clock24h) {
  const hours = now.getHours();
  const shown = clock24h ? hours : hours % 12 || 12;
  return [shown, now.getMinutes(), now.getSeconds()].map(twoDigits).join(":");
}

export function dateText(now) {
  return `${now.getFullYear()}年${now.getMonth() + 1}月${now.getDate()}日  ${WEEKDAYS[now.getDay()]}`;
}

function trimmed(text) {
  return typeof text === "string" ? text.trim() : "";
}

export function greetingOf(widgets) {
  return trimmed(widgets?.greeting);
}

export function statsText(stats) {
  return `CPU ${stats?.cpuPercent ?? 0}% · 内存 ${stats?.memPercent ?? 0}%`;
}

export function mediaText(playing) {
  const title = trimmed(playing?.title);
  if (!title) return WAITING_FOR_MEDIA;
  const artist = trimmed(playing?.artist);
  return `${playing?.playing ? "♪ " : "❚❚ "}${title}${artist ? ` — ${artist}` : ""}`;
}

// The info line's pieces joined, or "" when there is none.
export function infoLine(widgets, { now, stats, playing, countdownText }) {
  const pieces = [];
  if (widgets.showCountdown === true) {
    const countdown = countdownText(widgets.countdownTitle ?? "", widgets.countdownDate ?? "", now);
    if (countdown) pieces.push(countdown);
  }
  if (widgets.showSystemStats === true) pieces.push(statsText(stats));
  if (widgets.showMediaCard === true) pieces.push(mediaText(playing));
  return pieces.join(INFO_SEPARATOR);
}

export function anyWidgetOn(widgets) {
  if (!widgets) return false;
  const switches = ["showClock", "showDate", "showSpectrum", "showCountdown", "showSystemStats", "showMediaCard"];
  return switches.some((name) => widgets[name] === true) || greetingOf(widgets) !== "";
}
