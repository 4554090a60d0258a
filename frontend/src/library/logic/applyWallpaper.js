// Putting a library item on the desktop.

export const EVERY_MONITOR = "*";

// The config with `item` on `monitorId` and its lastUsedAt set to `nowIso`. Clone and span
// layouts, and the monitor "*", replace the assignments with the single "*" one.
export function withItemApplied(config, item, monitorId, nowIso) {
  const assignments = config.assignments ?? [];
  const fit = assignments[0]?.fit ?? "cover";
  const everywhere = config.layout === "clone" || config.layout === "span" || monitorId === EVERY_MONITOR;
  let next;
  if (everywhere) {
    next = [{ monitorId: EVERY_MONITOR, wallpaperId: item.id, fit }];
  } else if (assignments.some((assignment) => assignment.monitorId === monitorId)) {
    next = assignments.map((assignment) =>
      assignment.monitorId === monitorId ? { ...assignment, wallpaperId: item.id } : assignment,
    );
  } else {
    next = [...assignments, { monitorId, wallpaperId: item.id, fit }];
  }
  return {
    ...config,
    assignments: next,
    wallpapers: (config.wallpapers ?? []).map((entry) =>
      entry.id === item.id ? { ...entry, lastUsedAt: nowIso } : entry,
    ),
  };
}

// Whether applying asks which monitor first: a per-monitor layout with several monitors.
export function needsMonitorChoice(config, monitors = []) {
  return config?.layout === "perMonitor" && monitors.length > 1;
}
