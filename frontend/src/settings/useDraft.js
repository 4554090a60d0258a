import { useRef, useState } from "react";
import { useCoalescedSave } from "../hooks/useCoalescedSave.js";

// A control's value that follows every input at once while `save(value)` is coalesced: it runs
// when the input pauses or on flush, always with the last value. The draft is dropped once the
// last input is saved, so the stored value shows again. Returns [shown, change, flush].
export function useDraft(stored, save) {
  const [draft, setDraft] = useState(null);
  const latest = useRef(null);
  const saver = useCoalescedSave(async (entry) => {
    await save(entry.value);
    if (latest.current === entry) setDraft(null);
  });
  const change = (value) => {
    const entry = { value };
    latest.current = entry;
    setDraft(entry);
    saver.push(entry);
  };
  return [draft ? draft.value : stored, change, () => saver.flush()];
}
