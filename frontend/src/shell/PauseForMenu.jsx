import { pauseDurationLabel, pauseForMinutes } from "./pauseOptions.js";

export default function PauseForMenu({ texts, english, onChoose }) {
  return (
    <div className="shell-pause-menu" role="menu" aria-label={texts.status.pauseForAction}>
      <div className="shell-pause-menu__title">{texts.status.pauseForAction}</div>
      {pauseForMinutes.map((minutes) => (
        <button key={minutes} type="button" role="menuitem" data-minutes={minutes} onClick={() => onChoose(minutes)}>
          {pauseDurationLabel(minutes, english)}
        </button>
      ))}
    </div>
  );
}
