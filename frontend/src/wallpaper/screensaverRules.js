// What the screensaver page plays, when it ends and what its clock says.

export const ARMING_DELAY_MS = 600;
const MAX_STILL_DISTANCE_SQUARED = 196;

export function screensaverItemOf(config) {
  const library = Array.isArray(config?.wallpapers) ? config.wallpapers : [];
  const first = Array.isArray(config?.assignments) ? config.assignments[0] : undefined;
  const assigned = first ? library.find((item) => item.id === first.wallpaperId) : undefined;
  return assigned ?? library[0] ?? null;
}

// The first pointer move only sets the anchor; later moves end the screensaver once they lie
// more than 14 px from it.
export function createPointerAnchor() {
  let anchor = null;
  return (x, y) => {
    if (!anchor) {
      anchor = { x, y };
      return false;
    }
    const dx = x - anchor.x;
    const dy = y - anchor.y;
    return dx * dx + dy * dy > MAX_STILL_DISTANCE_SQUARED;
  };
}

const twoDigits = (value) => String(value).padStart(2, "0");

export function clockTexts(date) {
  return {
    time: `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`,
    date: `${date.getFullYear()}年${date.getMonth() + 1}月${date.getDate()}日 · Lumiframe 屏保`,
  };
}
