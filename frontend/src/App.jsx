import { playbackPage } from "./wallpaper/playbackPage.jsx";

function AppShell() {
  return (
    <div className="lf-app-shell">
      <h1 className="lf-app-shell__name">Lumiframe</h1>
    </div>
  );
}

export default function App() {
  return playbackPage(window.location.search) ?? <AppShell />;
}
