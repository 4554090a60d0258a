import { describe, expect, it, vi } from "vitest";
import { focusChime } from "./focusChime.js";

// A Web Audio stand-in that writes down, per tone, what the chime asks of it.
function recordingScope() {
  const tones = [];
  class FakeContext {
    currentTime = 10;
    destination = {};
    createOscillator() {
      const tone = { type: "", frequency: { value: 0 }, envelope: [], connect: () => {} };
      tone.start = (at) => (tone.startAt = at);
      tone.stop = (at) => (tone.stopAt = at);
      tones.push(tone);
      return tone;
    }
    createGain() {
      const tone = tones.at(-1);
      const record = (kind) => (value, at) => tone.envelope.push([kind, value, at]);
      return {
        gain: { setValueAtTime: record("set"), exponentialRampToValueAtTime: record("ramp") },
        connect: () => {},
      };
    }
    close = vi.fn(() => Promise.resolve());
  }
  return { tones, scope: { webkitAudioContext: FakeContext, setTimeout: vi.fn() } };
}

describe("focusChime", () => {
  it("plays three sine tones 0.14 s apart, each with the same envelope", () => {
    const { tones, scope } = recordingScope();
    expect(focusChime(scope)).not.toBeNull();
    expect(tones.map((tone) => [tone.type, tone.frequency.value])).toEqual([
      ["sine", 523.25],
      ["sine", 659.25],
      ["sine", 783.99],
    ]);
    tones.forEach((tone, i) => {
      expect(tone.startAt).toBeCloseTo(10 + i * 0.14, 9);
      expect(tone.stopAt - tone.startAt).toBeCloseTo(0.95, 9);
      const offsets = tone.envelope.map(([kind, value, at]) => [kind, value, Math.round((at - tone.startAt) * 100)]);
      expect(offsets).toEqual([
        ["set", 0.001, 0],
        ["ramp", 0.12, 4],
        ["ramp", 0.0001, 90],
      ]);
    });
  });

  it("does nothing without Web Audio, and swallows its errors", () => {
    expect(focusChime({})).toBeNull();
    class Broken {
      constructor() {
        throw new Error("no audio device");
      }
    }
    expect(focusChime({ AudioContext: Broken })).toBeNull();
  });
});
