// Three rising sine tones when a focus period ends; silently nothing without Web Audio.

const TONES_HZ = [523.25, 659.25, 783.99];
const TONE_GAP_S = 0.14;

export function focusChime(scope = globalThis) {
  try {
    const AudioContextType = scope.AudioContext ?? scope.webkitAudioContext;
    if (!AudioContextType) return null;
    const context = new AudioContextType();
    TONES_HZ.forEach((frequency, i) => {
      const start = context.currentTime + i * TONE_GAP_S;
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.type = "sine";
      oscillator.frequency.value = frequency;
      gain.gain.setValueAtTime(0.001, start);
      gain.gain.exponentialRampToValueAtTime(0.12, start + 0.04);
      gain.gain.exponentialRampToValueAtTime(0.0001, start + 0.9);
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start(start);
      oscillator.stop(start + 0.95);
    });
    // One context per chime; it is closed once the last tone has ended.
    const lastEnd = (TONES_HZ.length - 1) * TONE_GAP_S + 0.95;
    scope.setTimeout?.(() => context.close?.().catch?.(() => {}), Math.ceil(lastEnd * 1000) + 100);
    return context;
  } catch {
    return null;
  }
}
