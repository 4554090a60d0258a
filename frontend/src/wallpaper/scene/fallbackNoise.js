// One-dimensional noise and the seeded generator of the 2-D backdrop.

function fract(x) {
  return x - Math.floor(x);
}

export function sinHash1(x) {
  return fract(Math.sin(127.1 * x + 311.7) * 43758.5453123);
}

export function valueNoise1(x) {
  const cell = Math.floor(x);
  const f = x - cell;
  const fade = f * f * f * (f * (f * 6 - 15) + 10);
  const a = sinHash1(cell);
  return a + (sinHash1(cell + 1) - a) * fade;
}

export function ridgedNoise1(x) {
  let sum = 0;
  let weight = 1;
  let amplitude = 0.54;
  let frequency = 1;
  for (let octave = 0; octave < 5; octave += 1) {
    const ridge = 1 - Math.abs(2 * valueNoise1(x * frequency) - 1);
    const g = ridge * ridge * weight;
    sum += g * amplitude;
    weight = Math.min(1, Math.max(0.2, 1.45 * g));
    amplitude *= 0.48;
    frequency *= 2.08;
  }
  return sum;
}

// Uniform numbers 0..1 from a 32-bit seed; the same seed gives the same sequence.
export function mulberry32(seed) {
  let state = seed | 0;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
