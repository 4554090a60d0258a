import { Clock, Eye, EyeOff, Pause, Play, ShieldAlert, Shuffle, SkipForward, Timer, Zap } from "lucide-react";
import { useState } from "react";
import { dockSummary } from "./dockSummary.js";
import PauseForMenu from "./PauseForMenu.jsx";

const PILL_ICONS = { rule: Zap, resume: Timer, policy: ShieldAlert };

// `actions`: { main, pauseFor(minutes), next, random, toggleIcons }.
export default function EngineDock({ texts, english, status, platform, actions }) {
  const [menuOpen, setMenuOpen] = useState(false);
  // The pills count down from the time of each render.
  // eslint-disable-next-line react-hooks/purity
  const summary = dockSummary(status, texts, english, Date.now());
  const MainIcon = summary.main.icon === "pause" ? Pause : Play;
  const iconsHidden = Boolean(status?.iconsHidden);

  return (
    <section className="shell-dock" data-tone={summary.tone}>
      <div className="shell-dock__status">
        <span className="shell-dock__dot" aria-hidden="true" />
        <span className="shell-dock__label">{summary.label}</span>
      </div>
      {summary.pills.map(({ kind, text }) => {
        const Icon = PILL_ICONS[kind];
        return (
          <div key={kind} className="shell-dock__pill" data-kind={kind} title={text}>
            <Icon size={13} aria-hidden="true" />
            <span>{text}</span>
          </div>
        );
      })}
      <button type="button" className="shell-dock__main" data-action={summary.main.kind} onClick={actions.main}>
        <MainIcon size={16} aria-hidden="true" />
        <span>{summary.main.label}</span>
      </button>
      <div className="shell-dock__tools">
        <button
          type="button"
          className="shell-icon-button"
          title={texts.status.pauseForAction}
          aria-label={texts.status.pauseForAction}
          aria-expanded={menuOpen}
          data-action="pause-for"
          onClick={() => setMenuOpen((open) => !open)}
        >
          <Clock size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="shell-icon-button"
          title={texts.status.nextAction}
          aria-label={texts.status.nextAction}
          data-action="next"
          onClick={actions.next}
        >
          <SkipForward size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="shell-icon-button"
          title={texts.status.randomAction}
          aria-label={texts.status.randomAction}
          data-action="random"
          onClick={actions.random}
        >
          <Shuffle size={16} aria-hidden="true" />
        </button>
      </div>
      {platform === "windows" && (
        <button type="button" className="shell-dock__icons" data-action="icons" onClick={actions.toggleIcons}>
          {iconsHidden ? <Eye size={15} aria-hidden="true" /> : <EyeOff size={15} aria-hidden="true" />}
          <span>{iconsHidden ? texts.status.showIconsAction : texts.status.hideIconsAction}</span>
        </button>
      )}
      {menuOpen && (
        <PauseForMenu
          texts={texts}
          english={english}
          onChoose={(minutes) => {
            setMenuOpen(false);
            actions.pauseFor(minutes);
          }}
        />
      )}
    </section>
  );
}
