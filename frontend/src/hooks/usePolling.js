import { useEffect, useRef } from "react";

// Calls `poll` at once and every `intervalMs` while `active` and the page is visible; a failed
// poll is ignored. The latest `poll` is used without restarting the timer.
export function usePolling(active, intervalMs, poll) {
  const latest = useRef(poll);
  latest.current = poll;

  useEffect(() => {
    if (!active) return undefined;
    let stopped = false;
    const tick = async () => {
      if (document.visibilityState === "hidden") return;
      try {
        await latest.current(() => stopped);
      } catch {
        // live data is best effort
      }
    };
    tick();
    const timer = setInterval(tick, intervalMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [active, intervalMs]);
}
