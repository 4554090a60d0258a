import { useCallback } from "react";
import { playbackHost } from "./playbackHost.js";
import { clockTexts } from "./screensaverRules.js";
import useLocalTime from "./hooks/useLocalTime.js";
import useScreensaverExit from "./hooks/useScreensaverExit.js";
import useScreensaverItem from "./hooks/useScreensaverItem.js";
import WallpaperStage from "./WallpaperStage.jsx";
import "./playbackPages.css";

// The main window's page in the screensaver role: the first assigned wallpaper under a clock,
// closed by the user's first real input.
export default function ScreensaverPage({ host = playbackHost }) {
  const item = useScreensaverItem(host);
  const close = useCallback(() => {
    Promise.resolve()
      .then(() => host.closeWindow())
      .catch(() => {});
  }, [host]);
  useScreensaverExit(close);
  const clock = clockTexts(useLocalTime());

  return (
    <div className="lf-wallpaper-fullscreen lf-screensaver">
      {item && <WallpaperStage item={item} muted mouseParallax={false} audioReactive={false} transitionStyle="fade" />}
      <div className="lf-screensaver-clock">
        <div className="lf-screensaver-clock__time">{clock.time}</div>
        <div className="lf-screensaver-clock__date">{clock.date}</div>
      </div>
    </div>
  );
}
