import { useEffect } from "react";
import { useStoreState } from "./useAppStore.js";

const POLL_MS = 2500;

const documentHidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";
const selectStatus = (state) => state.status;

// The store's engine status, polled every 2.5 s while the page is visible and refreshed at once
// when it becomes visible again. `status` is null while the engine cannot be asked; an unchanged
// reply keeps the old object. `setStatus` edits the local copy until the next differing reply.
export function useEngineStatus(store) {
  const status = useStoreState(store, selectStatus);

  useEffect(() => {
    const timer = setInterval(() => store.refreshStatus(false), POLL_MS);
    const onVisibility = () => {
      if (!documentHidden()) store.refreshStatus(true);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      clearInterval(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [store]);

  return { status, setStatus: store.setStatus, refresh: store.refreshStatus };
}
