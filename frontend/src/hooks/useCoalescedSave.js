import { useEffect, useRef, useState } from "react";
import { createCoalescedSave } from "../shell/coalescedSave.js";

// A coalescing saver that calls the latest `save` and stores what is still waiting when the
// component goes away. `push(value)` after every input event; `flush()` at the end of a drag.
export function useCoalescedSave(save, quietMs = 400) {
  const saveRef = useRef(save);
  saveRef.current = save;
  const [saver] = useState(() => createCoalescedSave((value) => saveRef.current(value), { quietMs }));
  useEffect(() => () => void saver.flush(), [saver]);
  return saver;
}
