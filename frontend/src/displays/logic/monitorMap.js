// The monitor map: monitors drawn to scale in a box, and what each one shows.

const EMPTY_BOX = Object.freeze({ width: 520, height: 180, scale: 0.14 });
const MAX_WIDTH = 640;
const MAX_HEIGHT = 210;
const MIN_BOX = Object.freeze({ width: 200, height: 110 });
const MIN_TILE = Object.freeze({ width: 96, height: 66 });

// The box and one tile {monitor, left, top, width, height} per monitor, in pixels.
export function monitorMapLayout(monitors = []) {
  if (!monitors.length) return { box: EMPTY_BOX, tiles: [] };
  const minX = Math.min(...monitors.map((m) => m.x));
  const minY = Math.min(...monitors.map((m) => m.y));
  const extentX = Math.max(1, Math.max(...monitors.map((m) => m.x + m.w)) - minX);
  const extentY = Math.max(1, Math.max(...monitors.map((m) => m.y + m.h)) - minY);
  const scale = Math.min(MAX_WIDTH / extentX, MAX_HEIGHT / extentY);
  const box = {
    width: Math.max(MIN_BOX.width, Math.round(extentX * scale)),
    height: Math.max(MIN_BOX.height, Math.round(extentY * scale)),
    scale,
  };
  const tiles = monitors.map((monitor) => ({
    monitor,
    left: Math.round((monitor.x - minX) * scale),
    top: Math.round((monitor.y - minY) * scale),
    width: Math.max(MIN_TILE.width, Math.round(monitor.w * scale)),
    height: Math.max(MIN_TILE.height, Math.round(monitor.h * scale)),
  }));
  return { box, tiles };
}

const statusOf = (status, monitorId) => (status?.monitors ?? []).find((entry) => entry.id === monitorId);

// The id of the item a monitor shows: the engine's word for it, else its assignment or "*".
export function shownWallpaperId(monitorId, config, status) {
  const reported = statusOf(status, monitorId)?.wallpaperId;
  if (reported) return reported;
  return (config.assignments ?? []).find((a) => a.monitorId === monitorId || a.monitorId === "*")?.wallpaperId ?? null;
}

// Badges and the facts line of a tile. `hdr` is null, "active" or "supported".
export function monitorFacts(monitor, status) {
  const engine = statusOf(status, monitor.id);
  const capable = Boolean(monitor.hdrSupported || engine?.hdrSupported);
  const hdr = capable ? (engine?.hdrActive ? "active" : "supported") : null;
  const state = engine?.state || "就绪";
  return {
    primary: Boolean(monitor.primary),
    hdr,
    line: `${monitor.w}×${monitor.h} · ${monitor.refreshHz}Hz · ${state}`,
  };
}
