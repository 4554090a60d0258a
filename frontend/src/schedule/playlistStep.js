// Which playlist item a step of the rotation shows.

const TWO_POW_32 = 2 ** 32;
const SHUFFLE_MULTIPLIER = 2654435761;

// (step × 2654435761) mod 2^32 in unsigned 32-bit arithmetic: a product of doubles would lose
// its low bits once it passes 2^53.
export function shuffleHash(step) {
  const reduced = ((step % TWO_POW_32) + TWO_POW_32) % TWO_POW_32;
  return Math.imul(reduced >>> 0, SHUFFLE_MULTIPLIER) >>> 0;
}

export function playlistIndex(step, count, shuffle) {
  const value = shuffle ? shuffleHash(step) : step;
  return ((value % count) + count) % count;
}
