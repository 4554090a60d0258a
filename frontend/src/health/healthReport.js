// The library health report as the dialog keeps it after removals.

export function pruneHealthReport(report, ids) {
  const removed = new Set(ids);
  return {
    ...report,
    missing: report.missing.filter((entry) => !removed.has(entry.id)),
    duplicates: report.duplicates
      .map((group) => ({ ...group, ids: group.ids.filter((id) => !removed.has(id)) }))
      .filter((group) => group.ids.length > 1 && group.ids.includes(group.keepId)),
  };
}

export function duplicateIdsToRemove(report) {
  return report.duplicates.flatMap((group) => group.ids.filter((id) => id !== group.keepId));
}

export function isCleanReport(report) {
  return report.missing.length === 0 && report.duplicates.length === 0;
}

// An id that is not in the library shows as itself.
export function titleLookup(wallpapers) {
  const titles = new Map((wallpapers ?? []).map((item) => [item.id, item.title]));
  return (id) => titles.get(id) || id;
}
