import MainApp from "./shell/MainApp.jsx";

const BLANK_MODES = new Set(["wallpaper", "screensaver"]);

function pageMode() {
  return new URLSearchParams(window.location.search).get("mode");
}

// Wallpaper and screensaver pages start black until their stage draws.
function BlankSurface() {
  return <div className="lf-blank-surface" />;
}

export default function App() {
  return BLANK_MODES.has(pageMode()) ? <BlankSurface /> : <MainApp />;
}
