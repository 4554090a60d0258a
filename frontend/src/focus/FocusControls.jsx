import { Maximize2, Minimize2 } from "lucide-react";
import { BREAK_MINUTES, FOCUS_LENGTHS } from "./focusTimer.js";
import { focusTexts } from "./focusTexts.js";

const CHIPS = [
  ...FOCUS_LENGTHS.map((minutes) => ({ minutes, label: focusTexts.minutes(minutes) })),
  { minutes: BREAK_MINUTES, label: focusTexts.breakChip },
];

// The bar under the timer; its clicks stay here and never reach the stage behind it.
export default function FocusControls({
  lengthMinutes,
  onChooseLength,
  wallpapers,
  backgroundId,
  onBackground,
  fullscreen,
  onToggleFullscreen,
}) {
  return (
    <div className="focus-controls" onClick={(event) => event.stopPropagation()}>
      <div className="focus-controls__chips" role="group" aria-label={focusTexts.lengthLabel}>
        {CHIPS.map(({ minutes, label }) => (
          <button
            key={label}
            type="button"
            className={`focus-chip${minutes === lengthMinutes ? " is-active" : ""}`}
            data-focus-minutes={minutes}
            aria-pressed={minutes === lengthMinutes}
            onClick={() => onChooseLength(minutes)}
          >
            {label}
          </button>
        ))}
      </div>
      <select
        className="focus-controls__background"
        aria-label={focusTexts.backgroundLabel}
        value={backgroundId}
        onChange={(event) => onBackground(event.target.value)}
      >
        {wallpapers.map((item) => (
          <option key={item.id} value={item.id}>
            {focusTexts.background(item.title)}
          </option>
        ))}
      </select>
      <button type="button" className="focus-button" data-action="focus-fullscreen" onClick={onToggleFullscreen}>
        {fullscreen ? <Minimize2 size={16} aria-hidden="true" /> : <Maximize2 size={16} aria-hidden="true" />}
        <span>{fullscreen ? focusTexts.exitFullscreen : focusTexts.enterFullscreen}</span>
      </button>
    </div>
  );
}
