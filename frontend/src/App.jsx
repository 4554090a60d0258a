import MainApp from "./shell/MainApp.jsx";
import { playbackPage } from "./wallpaper/playbackPage.jsx";

export default function App() {
  return playbackPage(window.location.search) ?? <MainApp />;
}
