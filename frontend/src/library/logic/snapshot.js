// File names of stage snapshots.

const FALLBACK_STEM = "lumiframe-snapshot";

// The title with the characters file systems refuse replaced by "_".
export function snapshotStem(title) {
  const stem = String(title ?? "").replace(/[\\/:*?"<>|]/g, "_");
  return stem.trim() ? stem : FALLBACK_STEM;
}
