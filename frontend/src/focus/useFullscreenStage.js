import { useCallback, useEffect, useRef, useState } from "react";

const HIDE_CONTROLS_MS = 3000;

function fullscreenElement(doc) {
  return doc.fullscreenElement ?? doc.webkitFullscreenElement ?? null;
}

function requestFullscreen(element) {
  const request = element?.requestFullscreen ?? element?.webkitRequestFullscreen;
  if (!request) return Promise.reject(new Error("no full screen"));
  return Promise.resolve(request.call(element));
}

function exitFullscreen(doc) {
  const exit = doc.exitFullscreen ?? doc.webkitExitFullscreen;
  if (!exit) return Promise.reject(new Error("no full screen"));
  return Promise.resolve(exit.call(doc));
}

// Full screen of the stage element, and whether the controls are shown. A refused request
// flips the page's flag all the same, so the stage still fills the window. Leaving full screen
// by any means shows the controls; in full screen they hide again 3 s after the last pointer
// activity on the stage.
export function useFullscreenStage(stageRef) {
  const [fullscreen, setFullscreen] = useState(false);
  const [controlsShown, setControlsShown] = useState(true);
  const hideTimer = useRef(null);
  const fullscreenRef = useRef(false);

  const applyFlag = useCallback((on) => {
    fullscreenRef.current = on;
    setFullscreen(on);
    if (!on) {
      clearTimeout(hideTimer.current);
      setControlsShown(true);
    }
  }, []);

  useEffect(() => {
    const stage = stageRef.current;
    const follow = () => applyFlag(Boolean(fullscreenElement(document)));
    document.addEventListener("fullscreenchange", follow);
    document.addEventListener("webkitfullscreenchange", follow);
    return () => {
      document.removeEventListener("fullscreenchange", follow);
      document.removeEventListener("webkitfullscreenchange", follow);
      clearTimeout(hideTimer.current);
      if (stage && fullscreenElement(document) === stage) {
        exitFullscreen(document).catch(() => {});
      }
    };
  }, [applyFlag, stageRef]);

  const toggleFullscreen = useCallback(() => {
    const entering = !fullscreenElement(document);
    const change = entering ? requestFullscreen(stageRef.current) : exitFullscreen(document);
    change.catch(() => applyFlag(!fullscreenRef.current));
  }, [applyFlag, stageRef]);

  const showControls = useCallback(() => {
    setControlsShown(true);
    clearTimeout(hideTimer.current);
    if (!fullscreenRef.current) return;
    hideTimer.current = setTimeout(() => setControlsShown(false), HIDE_CONTROLS_MS);
  }, []);

  return { fullscreen, controlsShown, toggleFullscreen, showControls };
}
