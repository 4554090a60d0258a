import { Pause, Play, RotateCcw } from "lucide-react";
import { timerDigits, timerProgress } from "./focusTimer.js";
import { focusTexts } from "./focusTexts.js";

export default function FocusTimerCard({ timer, dispatch }) {
  const progress = timerProgress(timer);
  return (
    <div className="focus-timer" role="group" aria-label={focusTexts.timerLabel} data-running={timer.running}>
      <div className="focus-timer__digits" aria-live="off">
        {timerDigits(timer.remaining)}
      </div>
      <div
        className="focus-timer__bar"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(progress)}
      >
        <div className="focus-timer__fill" style={{ width: `${progress}%` }} />
      </div>
      <div className="focus-timer__actions">
        <button
          type="button"
          className="focus-button focus-button--primary"
          data-action="focus-toggle"
          onClick={() => dispatch({ type: "toggle" })}
        >
          {timer.running ? <Pause size={16} aria-hidden="true" /> : <Play size={16} aria-hidden="true" />}
          <span>{timer.running ? focusTexts.pause : focusTexts.start}</span>
        </button>
        <button
          type="button"
          className="focus-button"
          data-action="focus-reset"
          onClick={() => dispatch({ type: "reset" })}
        >
          <RotateCcw size={16} aria-hidden="true" />
          <span>{focusTexts.reset}</span>
        </button>
      </div>
    </div>
  );
}
