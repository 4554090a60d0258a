import { useState } from "react";
import { usePolling } from "./usePolling.js";

const idleStats = Object.freeze({ cpuPercent: 0, memPercent: 0 });

// CPU and memory use, every 2 s while `active`; equal numbers keep the old object.
export function useSystemStats(api, active) {
  const [stats, setStats] = useState(idleStats);
  usePolling(active, 2000, async (stopped) => {
    const next = await api.systemStats();
    if (stopped() || !next) return;
    setStats((current) =>
      current.cpuPercent === next.cpuPercent && current.memPercent === next.memPercent ? current : next,
    );
  });
  return stats;
}
