import { useState } from "react";
import { usePolling } from "./usePolling.js";

const nothingPlaying = Object.freeze({ title: "", artist: "", album: "", playing: false, sourceApp: "" });

// The system's now-playing record, every 3 s while `active`.
export function useNowPlaying(api, active) {
  const [media, setMedia] = useState(nothingPlaying);
  usePolling(active, 3000, async (stopped) => {
    const next = await api.mediaNowPlaying();
    if (!stopped() && next) setMedia(next);
  });
  return media;
}
