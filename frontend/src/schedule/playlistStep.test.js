import { describe, expect, it } from "vitest";
import { playlistIndex, shuffleHash } from "./playlistStep.js";

const MODULUS = 2n ** 32n;

function referenceHash(step) {
  const product = (BigInt(step) * 2654435761n) % MODULUS;
  return Number((product + MODULUS) % MODULUS);
}

describe("shuffleHash", () => {
  it.each([
    0,
    1,
    2,
    3,
    1_980_016,
    2 ** 31 - 1,
    2 ** 31,
    2 ** 31 + 1,
    2 ** 32 - 2,
    2 ** 32 - 1,
    2 ** 32,
    2 ** 32 + 1,
    2 ** 32 + 7,
    6_980_017,
    2 ** 40 + 3,
    2 ** 52 + 1,
    Number.MAX_SAFE_INTEGER,
    -1,
    -(2 ** 32) - 5,
  ])("agrees with exact integer arithmetic for step %d", (step) => {
    expect(shuffleHash(step)).toBe(referenceHash(step));
  });

  it("agrees with exact integer arithmetic on steps spread over 0 to 2^32", () => {
    const stride = 429_497;
    const mismatches = [];
    for (let k = 0; k <= 10_000; k += 1) {
      const step = Math.min(k * stride + (k % 97), 2 ** 32);
      if (shuffleHash(step) !== referenceHash(step)) mismatches.push(step);
    }
    expect(mismatches).toEqual([]);
  });

  it("differs from the product of doubles once that passes 2^53", () => {
    const step = 6_980_017;
    expect((step * 2654435761) % 2 ** 32).not.toBe(referenceHash(step));
  });
});

describe("playlistIndex", () => {
  it.each([
    { step: 0, count: 3, shuffle: false, index: 0 },
    { step: 7, count: 3, shuffle: false, index: 1 },
    { step: -1, count: 3, shuffle: false, index: 2 },
    { step: 2_000_000, count: 3, shuffle: false, index: 2 },
    { step: 1, count: 1, shuffle: true, index: 0 },
    { step: 1, count: 5, shuffle: true, index: 2654435761 % 5 },
    { step: 2 ** 31, count: 3, shuffle: true, index: 2 ** 31 % 3 },
    { step: 2 ** 32, count: 3, shuffle: true, index: 0 },
  ])("step $step of $count items, shuffle $shuffle, shows item $index", ({ step, count, shuffle, index }) => {
    expect(playlistIndex(step, count, shuffle)).toBe(index);
  });
});
