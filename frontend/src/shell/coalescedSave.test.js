import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createCoalescedSave } from "./coalescedSave.js";

describe("coalesced save", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("saves only the last of a quick run of edits, once the edits pause", async () => {
    const save = vi.fn(() => Promise.resolve());
    const saver = createCoalescedSave(save, { quietMs: 300 });
    for (let value = 0; value <= 100; value += 5) {
      saver.push(value);
      await vi.advanceTimersByTimeAsync(50);
    }
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(300);
    expect(save.mock.calls).toEqual([[100]]);
    expect(saver.hasPending()).toBe(false);
  });

  it("flush saves at once and a value pushed during a running save follows it", async () => {
    let finishFirst;
    const save = vi
      .fn()
      .mockImplementationOnce(() => new Promise((resolve) => (finishFirst = resolve)))
      .mockImplementation(() => Promise.resolve());
    const saver = createCoalescedSave(save, { quietMs: 300 });
    saver.push(1);
    const flushed = saver.flush();
    await vi.advanceTimersByTimeAsync(0);
    expect(save.mock.calls).toEqual([[1]]);
    saver.push(2);
    saver.push(3);
    const second = saver.flush();
    finishFirst();
    await Promise.all([flushed, second]);
    expect(save.mock.calls).toEqual([[1], [3]]);
  });

  it("a failed save does not stop the next one", async () => {
    const save = vi
      .fn()
      .mockImplementationOnce(() => Promise.reject(new Error("disk full")))
      .mockImplementation(() => Promise.resolve());
    const saver = createCoalescedSave(save, { quietMs: 10 });
    saver.push("a");
    await saver.flush();
    saver.push("b");
    await saver.flush();
    expect(save.mock.calls).toEqual([["a"], ["b"]]);
  });

  it("flush with nothing waiting saves nothing", async () => {
    const save = vi.fn();
    await createCoalescedSave(save).flush();
    expect(save).not.toHaveBeenCalled();
  });
});
