// Layout and fit rules of the Displays view.

export const EVERY_MONITOR = "*";
export const LAYOUTS = Object.freeze(["clone", "perMonitor", "span"]);

const assignmentsOf = (config) => config.assignments ?? [];

// The config with `layout` and the assignments it needs: per monitor, one assignment for each
// known monitor (its own, else the base wallpaper filling the screen); any other layout keeps
// only the first assignment, for every monitor.
export function withLayout(config, layout, monitors = []) {
  const assignments = assignmentsOf(config);
  let next = assignments;
  if (layout === "perMonitor" && monitors.length) {
    const base = assignments[0]?.wallpaperId ?? config.wallpapers?.[0]?.id;
    if (base) {
      next = monitors.map(
        (monitor) =>
          assignments.find((a) => a.monitorId === monitor.id) ?? {
            monitorId: monitor.id,
            wallpaperId: base,
            fit: "cover",
          },
      );
    }
  } else if (assignments.length) {
    next = [{ ...assignments[0], monitorId: EVERY_MONITOR }];
  }
  return { ...config, layout, assignments: next };
}

const perMonitor = (config) => config.layout === "perMonitor";

// Where the panel's choices go: the selected monitor under a per-monitor layout, else "*".
export function assignmentTarget(config, selectedMonitor) {
  return perMonitor(config) && selectedMonitor ? selectedMonitor : EVERY_MONITOR;
}

// The assignment the panel shows, or undefined.
export function currentAssignment(config, selectedMonitor) {
  const assignments = assignmentsOf(config);
  const wanted = perMonitor(config) ? selectedMonitor : EVERY_MONITOR;
  const own = wanted ? assignments.find((a) => a.monitorId === wanted) : undefined;
  return own ?? assignments[0];
}

// The config with `fit` on every assignment (any layout but per monitor) or on the selected
// monitor's only; with no monitor selected under a per-monitor layout nothing changes.
export function withFit(config, fit, selectedMonitor) {
  const everywhere = !perMonitor(config);
  const assignments = assignmentsOf(config).map((a) =>
    everywhere || (selectedMonitor && a.monitorId === selectedMonitor) ? { ...a, fit } : a,
  );
  return { ...config, assignments };
}
