import { Check, Leaf, Monitor, Moon, Sun } from "lucide-react";
import { THEME_CARDS } from "./logic/themeCards.js";

const ICONS = { dark: Moon, light: Sun, eyecare: Leaf, system: Monitor };

// One card per theme with a miniature of the window in its colours.
export default function ThemeCards({ s, theme, onChoose }) {
  return (
    <div className="settings-themes" role="radiogroup" aria-label={s.themeLabel}>
      {THEME_CARDS.map(({ id, name, desc, colours }) => {
        const Icon = ICONS[id];
        const chosen = theme === id;
        return (
          <button
            key={id}
            type="button"
            role="radio"
            aria-checked={chosen}
            className="settings-theme"
            data-theme-card={id}
            onClick={() => onChoose(id)}
          >
            <span className="settings-theme__mini" aria-hidden="true">
              <span className="settings-theme__rail" style={{ background: colours.rail }}>
                <span className="settings-theme__bar" style={{ background: colours.accent }} />
                <span
                  className="settings-theme__bar"
                  style={{ background: colours.accent, opacity: 0.35, width: "85%" }}
                />
              </span>
              <span className="settings-theme__canvas" style={{ background: colours.canvas }}>
                <span
                  className="settings-theme__bar"
                  style={{ background: colours.accent, opacity: 0.7, width: "42%" }}
                />
                <span className="settings-theme__card" style={{ background: colours.card }} />
              </span>
            </span>
            <span className="settings-theme__name">
              <Icon size={14} aria-hidden="true" />
              {s[name]}
              {chosen && <Check size={14} className="settings-theme__check" aria-hidden="true" />}
            </span>
            <span className="settings-theme__desc">{s[desc]}</span>
          </button>
        );
      })}
    </div>
  );
}
