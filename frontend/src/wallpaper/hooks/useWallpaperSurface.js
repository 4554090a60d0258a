import { useEffect, useState } from "react";
import { createSurfaceIntake, isForMonitor } from "../surfaceIntake.js";

// The monitor's current surface state (null before the first one): asked for once at start,
// then taken from the state events meant for this monitor. Failures are ignored.
export default function useWallpaperSurface(host, monitorId) {
  const [surface, setSurface] = useState(null);
  useEffect(() => {
    let live = true;
    let unlisten = null;
    const take = createSurfaceIntake();
    const apply = (state) => {
      if (live && take(state)) setSurface(state);
    };
    Promise.resolve()
      .then(() => host.getWallpaperSurface(monitorId))
      .then(apply, () => {});
    Promise.resolve()
      .then(() =>
        host.listenEvent("lf://wallpaper-state", (event) => {
          const payload = event?.payload;
          if (isForMonitor(payload, monitorId)) apply(payload);
        }),
      )
      .then(
        (stop) => {
          if (live) unlisten = stop;
          else stop?.();
        },
        () => {},
      );
    return () => {
      live = false;
      unlisten?.();
    };
  }, [host, monitorId]);
  return surface;
}
