// Which page the document shows, from its query string.

export const DEFAULT_MONITOR_ID = "DISPLAY-1";

export function playbackPageFor(search) {
  const query = new URLSearchParams(search);
  const mode = query.get("mode");
  if (mode === "wallpaper") return { page: "wallpaper", monitorId: query.get("monitor") || DEFAULT_MONITOR_ID };
  if (mode === "screensaver") return { page: "screensaver" };
  return { page: "main" };
}
