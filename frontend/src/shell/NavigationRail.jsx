import { CalendarClock, Focus, Images, Info, Monitor, Palette, Settings } from "lucide-react";
import { VIEWS } from "./views.js";

const ICONS = {
  library: Images,
  studio: Palette,
  schedule: CalendarClock,
  focus: Focus,
  monitors: Monitor,
  settings: Settings,
  about: Info,
};

export default function NavigationRail({ texts, view, onSelect, children }) {
  return (
    <nav className="shell-rail">
      <div className="shell-brand">
        <span className="shell-brand__mark" aria-hidden="true">
          {texts.brand.shortName.charAt(0)}
        </span>
        <span className="shell-brand__text">
          <strong>{texts.brand.shortName}</strong>
          <small>{texts.brand.tagline}</small>
        </span>
      </div>
      <ul className="shell-nav">
        {VIEWS.map(({ key, label }) => {
          const Icon = ICONS[key];
          return (
            <li key={key}>
              <button
                type="button"
                className={`shell-nav__item${key === view ? " is-active" : ""}`}
                aria-current={key === view ? "page" : undefined}
                data-view={key}
                onClick={() => onSelect(key)}
              >
                <Icon size={18} aria-hidden="true" />
                <span>{label(texts)}</span>
              </button>
            </li>
          );
        })}
      </ul>
      {children}
    </nav>
  );
}
