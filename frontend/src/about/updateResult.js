// The last update-check result of the page, shared by the toast and the update card.

export function createResultChannel() {
  let value = null;
  const listeners = new Set();
  return {
    get: () => value,
    publish(result) {
      value = result;
      for (const listener of [...listeners]) {
        try {
          listener(result);
        } catch {
          // one failing listener must not keep the others from hearing of the result
        }
      }
    },
    // Returns the unsubscribe function.
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export const lastUpdateResult = createResultChannel();
