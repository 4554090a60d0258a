import { useRef } from "react";

// The last non-empty value given; an input that is later left out keeps the last record.
export default function useLatestRecord(value, initial) {
  const latest = useRef(initial);
  if (value !== undefined && value !== null) latest.current = value;
  return latest.current;
}
