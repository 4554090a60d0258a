import { useEffect, useRef, useState } from "react";

const EVENTS = ["lf://drag-enter", "lf://drag-over", "lf://drag-leave", "lf://drag-drop"];

// Files dragged onto the main window (desktop host only): `dragging` while a drag is over it;
// `onDrop(paths)` gets the dropped paths.
export function useFileDrop(listenEvent, enabled, onDrop) {
  const [dragging, setDragging] = useState(false);
  const latestDrop = useRef(onDrop);
  latestDrop.current = onDrop;

  useEffect(() => {
    if (!enabled) return undefined;
    let ended = false;
    const unlisteners = [];
    const handle = (name) => (event) => {
      if (name === "lf://drag-leave") setDragging(false);
      else if (name === "lf://drag-drop") {
        setDragging(false);
        latestDrop.current(event?.payload?.paths ?? []);
      } else setDragging(true);
    };
    for (const name of EVENTS) {
      Promise.resolve(listenEvent(name, handle(name)))
        .then((unlisten) => (ended ? unlisten() : unlisteners.push(unlisten)))
        .catch(() => {});
    }
    return () => {
      ended = true;
      for (const unlisten of unlisteners) unlisten();
    };
  }, [listenEvent, enabled]);

  return dragging;
}
