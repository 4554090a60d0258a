import { useEffect, useState } from "react";

// The current time as a Date, renewed every second while mounted.
export function useSecondClock() {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 1000);
    return () => clearInterval(timer);
  }, []);
  return now;
}
