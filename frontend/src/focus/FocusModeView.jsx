import { useCallback, useRef, useState } from "react";
import { CalendarClock } from "lucide-react";
import WallpaperStage from "../wallpaper/WallpaperStage.jsx";
import { clockText, countdownPill, dateText, initialBackgroundId, shownItem } from "./focusClock.js";
import { focusChime } from "./focusChime.js";
import { focusTexts } from "./focusTexts.js";
import FocusControls from "./FocusControls.jsx";
import FocusTimerCard from "./FocusTimerCard.jsx";
import { useFocusTimer } from "./useFocusTimer.js";
import { useFullscreenStage } from "./useFullscreenStage.js";
import { useSecondClock } from "./useSecondClock.js";
import "./focus.css";

const NO_ITEMS = Object.freeze([]);

// A focus timer over a live wallpaper. It only reads the config and sends no command.
export default function FocusModeView({ config, spectrum, sysStats, onToast }) {
  const wallpapers = config.wallpapers ?? NO_ITEMS;
  const settings = config.settings ?? {};
  const [backgroundId, setBackgroundId] = useState(() => initialBackgroundId(config));
  const now = useSecondClock();
  const stageRef = useRef(null);
  const { fullscreen, controlsShown, toggleFullscreen, showControls } = useFullscreenStage(stageRef);

  const onFinished = useCallback(() => {
    focusChime(window);
    onToast?.(focusTexts.finishedToast);
  }, [onToast]);
  const [timer, dispatch] = useFocusTimer(onFinished);

  const item = shownItem(wallpapers, backgroundId);
  const pill = countdownPill(config.schedule?.rules, now);
  const classes = ["focus-page", fullscreen && "is-fullscreen", !controlsShown && "is-idle"].filter(Boolean);

  return (
    <div
      ref={stageRef}
      className={classes.join(" ")}
      data-fullscreen={fullscreen}
      onMouseMove={showControls}
      onClick={showControls}
    >
      {item && (
        <WallpaperStage
          key={item.id}
          className="focus-page__stage"
          item={item}
          muted={!settings.audio}
          volume={settings.volume}
          mouseParallax={settings.mouseParallax}
          audioReactive={settings.audioReactive}
          spectrum={spectrum}
          sysStats={sysStats}
        />
      )}
      <div className="focus-page__scrim" />
      <div className="focus-page__centre">
        <div className="focus-clock">{clockText(now)}</div>
        <div className="focus-date">{dateText(now)}</div>
        {pill && (
          <div className="focus-pill">
            <CalendarClock size={14} aria-hidden="true" />
            <span>{pill}</span>
          </div>
        )}
        <FocusTimerCard timer={timer} dispatch={dispatch} />
      </div>
      {controlsShown && (
        <FocusControls
          lengthMinutes={timer.lengthMinutes}
          onChooseLength={(minutes) => dispatch({ type: "chooseLength", minutes })}
          wallpapers={wallpapers}
          backgroundId={item?.id ?? backgroundId}
          onBackground={setBackgroundId}
          fullscreen={fullscreen}
          onToggleFullscreen={toggleFullscreen}
        />
      )}
    </div>
  );
}
