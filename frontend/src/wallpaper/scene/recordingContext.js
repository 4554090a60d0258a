// A 2-D context for tests that records every call and property set, in order. Gradients are
// written into the log with their stops as they are when assigned.

function describeValue(value) {
  if (value && typeof value === "object" && Array.isArray(value.stops)) {
    return { gradient: value.kind, args: value.args, stops: value.stops.map((stop) => [...stop]) };
  }
  return value;
}

function gradientOf(kind, args) {
  const gradient = {
    kind,
    args,
    stops: [],
    addColorStop(offset, colour) {
      gradient.stops.push([offset, colour]);
    },
  };
  return gradient;
}

export function createRecordingContext() {
  const log = [];
  const state = {};
  const record =
    (name) =>
    (...args) => {
      log.push([name, ...args]);
      if (name === "createLinearGradient") return gradientOf("linear", args);
      if (name === "createRadialGradient") return gradientOf("radial", args);
      return undefined;
    };
  return new Proxy(
    {},
    {
      get(target, name) {
        if (name === "log") return log;
        if (name === "then") return undefined;
        if (Object.hasOwn(state, name)) return state[name];
        return record(name);
      },
      set(target, name, value) {
        state[name] = value;
        log.push(["set", name, describeValue(value)]);
        return true;
      },
    },
  );
}

export function callsNamed(log, name) {
  return log.filter((entry) => entry[0] === name);
}

// A seeded source of uniform numbers for spawning particles in tests.
export function seededRandom(seed = 7) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}
