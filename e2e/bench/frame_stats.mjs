// Frame times from the moments a stage drew its frames.

// The gaps between successive moments (ms), oldest first.
export function frameGaps(moments) {
  const gaps = [];
  for (let at = 1; at < moments.length; at++) gaps.push(moments[at] - moments[at - 1]);
  return gaps;
}

// The nearest-rank percentile (0..100) of the values; NaN when there are none.
export function percentile(values, share) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const rank = Math.ceil((share / 100) * sorted.length);
  return sorted[Math.min(sorted.length, Math.max(1, rank)) - 1];
}

export function frameSummary(moments) {
  const gaps = frameGaps(moments);
  return { medianMs: percentile(gaps, 50), p95Ms: percentile(gaps, 95), frames: gaps.length };
}

const cell = (value, width) => String(value).padStart(width);
const msText = (ms) => (Number.isFinite(ms) ? ms.toFixed(1) : "-");

export const TABLE_HEADER = `${"preset".padEnd(12)} ${cell("median ms", 10)} ${cell("p95 ms", 9)} ${cell("frames", 7)}`;

// A preset's line under TABLE_HEADER: its median and 95th percentile frame time, frames counted.
export function tableRow({ id, medianMs, p95Ms, frames }) {
  return `${id.padEnd(12)} ${cell(msText(medianMs), 10)} ${cell(msText(p95Ms), 9)} ${cell(frames, 7)}`;
}
