import { describe, expect, it } from "vitest";
import { moveParticles, spawnParticles } from "./particles.js";
import { seededRandom } from "./recordingContext.js";

describe("scene particles", () => {
  it.each([
    { count: 1000, spawned: 400 },
    { count: 90, spawned: 90 },
    { count: 0, spawned: 0 },
    { count: undefined, spawned: 0 },
    { count: -5, spawned: 0 },
  ])("a count of $count spawns $spawned", ({ count, spawned }) => {
    expect(spawnParticles({ count }, 640, 360, seededRandom())).toHaveLength(spawned);
  });

  it("spreads particles over the given size with depths 0.4..1.65", () => {
    const particles = spawnParticles({ count: 400, size: 0 }, 800, 300, seededRandom(3));
    for (const particle of particles) {
      expect(particle.depth).toBeGreaterThanOrEqual(0.4);
      expect(particle.depth).toBeLessThanOrEqual(1.65);
      expect(particle.x).toBeLessThan(800);
      expect(particle.y).toBeLessThan(300);
      expect(particle.size).toBeLessThanOrEqual((0.6 + 1.25) * particle.depth);
      expect(particle.phase).toBeLessThan(2 * Math.PI);
    }
    expect(spawnParticles({ count: 5 }, 800, 300, seededRandom(3))).toEqual(
      spawnParticles({ count: 5 }, 800, 300, seededRandom(3)),
    );
  });

  const one = (extra) => ({ x: 100, y: 100, vy: 1, size: 1, depth: 1, alpha: 1, phase: 0, ...extra });
  const motion = (kind) => ({ kind, s: 0.05, T: 0, K: 1, w: 10, d: 1, W: 640, H: 360 });

  it.each([
    { kind: "rain", dx: 0.95 * 10 * 0.05, dy: 600 * 0.05 },
    { kind: "embers", dx: 0.45 * 10 * 0.05, dy: -70 * 0.05 },
    { kind: "stars", dx: 0.06 * 10 * 0.05, dy: 0 },
    { kind: "fireflies", dx: 0.28 * 10 * 0.05, dy: 15 * 0.05 },
    { kind: "snow", dx: 10 * 0.05, dy: 68 * 0.05 },
    { kind: "sakura", dx: 10 * 0.05, dy: 68 * 0.05 },
  ])("$kind moves by ($dx, $dy) in one step", ({ kind, dx, dy }) => {
    const particles = [one()];
    moveParticles(particles, motion(kind), seededRandom());
    expect(particles[0].x - 100).toBeCloseTo(dx, 9);
    expect(particles[0].y - 100).toBeCloseTo(dy, 9);
  });

  it.each([
    { from: { y: 385 }, to: { y: -18 } },
    { from: { y: -25 }, to: { y: 378 } },
    { from: { x: 665, y: 50 }, to: { x: -18 } },
    { from: { x: -25, y: 50 }, to: { x: 658 } },
  ])("a particle at $from wraps to $to", ({ from, to }) => {
    const particles = [one(from)];
    moveParticles(particles, { ...motion("stars"), w: 0 }, () => 0.5);
    expect(particles[0]).toMatchObject(to);
  });
});
