import { useEffect, useState } from "react";

const TICK_MS = 30_000;

// The current time in epoch milliseconds, renewed twice a minute while mounted.
export function useMinuteClock(now) {
  const [nowMs, setNowMs] = useState(() => now());
  useEffect(() => {
    const timer = setInterval(() => setNowMs(now()), TICK_MS);
    return () => clearInterval(timer);
  }, [now]);
  return nowMs;
}
