import { useState } from "react";
import { usePolling } from "./usePolling.js";

export const silentLevels = Object.freeze({
  bands: Object.freeze(new Array(16).fill(0)),
  bass: 0,
  mid: 0,
  treble: 0,
  active: false,
});

// Live audio levels, every 100 ms while `active`; silence keeps the old object.
export function useAudioLevels(api, active) {
  const [levels, setLevels] = useState(silentLevels);
  usePolling(active, 100, async (stopped) => {
    const next = await api.audioSpectrum();
    if (stopped() || !next) return;
    setLevels((current) => (current.active || next.active ? next : current));
  });
  return levels;
}
