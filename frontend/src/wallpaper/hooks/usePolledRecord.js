import { useEffect, useState } from "react";

// A record fetched at once when `enabled` turns on and then every `periodMs`; a failed fetch
// keeps the last record. Stops when `enabled` turns off or the component ends.
export default function usePolledRecord(enabled, fetchRecord, periodMs, initial) {
  const [record, setRecord] = useState(initial);
  useEffect(() => {
    if (!enabled) return undefined;
    let live = true;
    const poll = () => {
      Promise.resolve()
        .then(fetchRecord)
        .then(
          (next) => {
            if (live) setRecord(next);
          },
          () => {},
        );
    };
    poll();
    const timer = setInterval(poll, periodMs);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [enabled, fetchRecord, periodMs]);
  return record;
}
