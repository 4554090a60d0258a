import { useCallback, useEffect, useRef, useState } from "react";

const POLL_MS = 2500;

const documentHidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

// The engine status, polled every 2.5 s while the page is visible and refreshed at once when it
// becomes visible again. `status` is null while the engine cannot be asked; an unchanged reply
// keeps the old object. `setStatus` edits the local copy until the next differing reply.
export function useEngineStatus(api) {
  const [status, setStatus] = useState(null);
  const lastText = useRef(undefined);

  const refresh = useCallback(
    async (force = false) => {
      if (!force && documentHidden()) return;
      try {
        const reply = await api.engineStatus();
        const text = JSON.stringify(reply ?? null);
        if (text === lastText.current) return;
        lastText.current = text;
        setStatus(reply ?? null);
      } catch {
        if (lastText.current === "null") return;
        lastText.current = "null";
        setStatus(null);
      }
    },
    [api],
  );

  useEffect(() => {
    const timer = setInterval(() => refresh(false), POLL_MS);
    const onVisibility = () => {
      if (!documentHidden()) refresh(true);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      clearInterval(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [refresh]);

  return { status, setStatus, refresh };
}
