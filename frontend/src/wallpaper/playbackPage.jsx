import { playbackPageFor } from "./playbackPages.js";
import ScreensaverPage from "./ScreensaverPage.jsx";
import WallpaperPage from "./WallpaperPage.jsx";

// The wallpaper or screensaver page that the query string asks for, or null for the main
// application.
export function playbackPage(search) {
  const choice = playbackPageFor(search);
  if (choice.page === "wallpaper") return <WallpaperPage monitorId={choice.monitorId} />;
  if (choice.page === "screensaver") return <ScreensaverPage />;
  return null;
}
