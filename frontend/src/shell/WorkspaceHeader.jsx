import AccountButton from "../account/AccountButton.jsx";
import { legalText } from "../legal/legalTexts.js";
import { libraryLabels } from "../library/logic/libraryTexts.js";
import {
  Globe,
  ImagePlus,
  Languages,
  Leaf,
  Loader2,
  Moon,
  PackageOpen,
  RefreshCw,
  ShieldCheck,
  Shuffle,
  Sun,
} from "lucide-react";

const THEME_LOOK = {
  light: { icon: Sun, label: (t) => t.settings.themeLight },
  eyecare: { icon: Leaf, label: (t) => t.settings.themeEyecare },
  dark: { icon: Moon, label: (t) => t.settings.themeDark },
};

export function themeName(resolved, texts) {
  return (THEME_LOOK[resolved] ?? THEME_LOOK.dark).label(texts);
}

// A header button; it spins its icon while the busy work is its own.
function HeaderButton({ action, icon: Icon, label, busy, busyKey, primary = false, onClick }) {
  const spinning = Boolean(busyKey) && busy === busyKey;
  const ShownIcon = spinning ? Loader2 : Icon;
  return (
    <button
      type="button"
      className={`shell-button${primary ? " shell-button--primary" : ""}`}
      data-action={action}
      disabled={Boolean(busy)}
      aria-busy={spinning || undefined}
      onClick={onClick}
    >
      <ShownIcon size={15} aria-hidden="true" className={spinning ? "shell-spin" : undefined} />
      <span>{label}</span>
    </button>
  );
}

// `busy`: false, or the key of the long command running ("import", "package", ...).
// `actions`: { random, importPackage, webAddress, importMedia, refreshDisplays, cycleTheme,
// toggleLocale, openLegal, openAccount }.
export default function WorkspaceHeader({
  texts,
  title,
  view,
  english,
  desktop,
  resolvedTheme,
  busy,
  actions,
  account,
  unreadCount,
}) {
  const ThemeIcon = (THEME_LOOK[resolvedTheme] ?? THEME_LOOK.dark).icon;
  return (
    <header className="shell-header">
      <h1 className="shell-header__title">{title}</h1>
      <div className="shell-header__actions">
        {view === "library" && (
          <>
            <HeaderButton
              action="random"
              icon={Shuffle}
              label={texts.status.randomAction}
              busy={busy}
              onClick={actions.random}
            />
            {desktop && (
              <HeaderButton
                action="import-package"
                icon={PackageOpen}
                label={texts.library.importPackage}
                busy={busy}
                busyKey="package"
                onClick={actions.importPackage}
              />
            )}
            <HeaderButton
              action="web-address"
              icon={Globe}
              label={libraryLabels(english).webAddress}
              busy={busy}
              busyKey="web"
              onClick={actions.webAddress}
            />
            <HeaderButton
              action="import-media"
              icon={ImagePlus}
              label={texts.library.importMedia}
              busy={busy}
              busyKey="import"
              primary
              onClick={actions.importMedia}
            />
          </>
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
        <button type="button" className="shell-button" data-action="legal" onClick={actions.openLegal}>
          <ShieldCheck size={15} aria-hidden="true" />
          <span>{legalText("headerButton", english)}</span>
        </button>
        <AccountButton account={account} unreadCount={unreadCount} english={english} onClick={actions.openAccount} />
      </div>
    </header>
  );
}
