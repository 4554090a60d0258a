// Turns a stream of edits (a slider being dragged) into few saves: the latest value is saved once
// the edits pause for `quietMs`, or at once on flush. One save runs at a time; a value pushed
// while it runs is saved after it, so the last value is always the one stored. `save` reports its
// own failures (saveConfigAndRefresh shows them); a failed save never stops the next one.
export function createCoalescedSave(save, { quietMs = 400, setTimer = setTimeout, clearTimer = clearTimeout } = {}) {
  let pending = null; // { value } while an edit waits to be saved
  let timer = null;
  let running = null; // the promise of the save in progress

  function cancelTimer() {
    if (timer !== null) clearTimer(timer);
    timer = null;
  }

  async function drain() {
    while (pending) {
      if (running) {
        await running;
        continue;
      }
      const { value } = pending;
      pending = null;
      running = Promise.resolve()
        .then(() => save(value))
        .catch(() => {})
        .finally(() => {
          running = null;
        });
      await running;
    }
  }

  return {
    push(value) {
      pending = { value };
      cancelTimer();
      timer = setTimer(() => {
        timer = null;
        drain();
      }, quietMs);
    },
    // Saves what waits now; resolves when nothing is left to save.
    flush() {
      cancelTimer();
      return drain();
    },
    hasPending: () => pending !== null,
  };
}
