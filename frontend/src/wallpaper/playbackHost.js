// What the wallpaper and screensaver pages need from the host, in one replaceable object.

import { hostApi, listenEvent } from "../host/hostApi.js";

export const playbackHost = Object.freeze({
  getWallpaperSurface: (monitorId) => hostApi.getWallpaperSurface(monitorId),
  systemStats: () => hostApi.systemStats(),
  mediaNowPlaying: () => hostApi.mediaNowPlaying(),
  getConfig: () => hostApi.getConfig(),
  listenEvent,
  // The shell decides what a closed window means (the screensaver role ends).
  closeWindow: () => window.close(),
});
