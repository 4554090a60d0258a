import { Languages, Leaf, Moon, RefreshCw, Shuffle, Sun } from "lucide-react";

const THEME_LOOK = {
  light: { icon: Sun, label: (t) => t.settings.themeLight },
  eyecare: { icon: Leaf, label: (t) => t.settings.themeEyecare },
  dark: { icon: Moon, label: (t) => t.settings.themeDark },
};

export function themeName(resolved, texts) {
  return (THEME_LOOK[resolved] ?? THEME_LOOK.dark).label(texts);
}

// `actions`: { random, refreshDisplays, cycleTheme, toggleLocale }.
export default function WorkspaceHeader({ texts, title, view, english, resolvedTheme, busy, actions }) {
  const ThemeIcon = (THEME_LOOK[resolvedTheme] ?? THEME_LOOK.dark).icon;
  return (
    <header className="shell-header">
      <h1 className="shell-header__title">{title}</h1>
      <div className="shell-header__actions">
        {view === "library" && (
          <button type="button" className="shell-button" data-action="random" disabled={busy} onClick={actions.random}>
            <Shuffle size={15} aria-hidden="true" />
            <span>{texts.status.randomAction}</span>
          </button>
        )}
        {view === "monitors" && (
          <button
            type="button"
            className="shell-button"
            data-action="refresh-displays"
            onClick={actions.refreshDisplays}
          >
            <RefreshCw size={15} aria-hidden="true" />
            <span>{english ? "Refresh Displays" : "刷新屏幕"}</span>
          </button>
        )}
        <button
          type="button"
          className="shell-button"
          data-action="theme"
          title={texts.settings.themeQuickTooltip}
          onClick={actions.cycleTheme}
        >
          <ThemeIcon size={15} aria-hidden="true" />
          <span>{themeName(resolvedTheme, texts)}</span>
        </button>
        <button type="button" className="shell-button" data-action="locale" onClick={actions.toggleLocale}>
          <Languages size={15} aria-hidden="true" />
          <span>{english ? "中文" : "EN"}</span>
        </button>
      </div>
    </header>
  );
}
