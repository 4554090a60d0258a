const BLANK_MODES = new Set(["wallpaper", "screensaver"]);

function pageMode() {
  return new URLSearchParams(window.location.search).get("mode");
}

// Wallpaper and screensaver pages start black until their stage draws.
function BlankSurface() {
  return <div className="lf-blank-surface" />;
}

function AppShell() {
  return (
    <div className="lf-app-shell">
      <h1 className="lf-app-shell__name">Lumiframe</h1>
    </div>
  );
}

export default function App() {
  return BLANK_MODES.has(pageMode()) ? <BlankSurface /> : <AppShell />;
}
