// Procedural previews of shader and scene items: a bounded cache by signature, and requests
// merged per signature and rendered one after another in short idle slices.

import { previewSignature } from "./previewSignature.js";

export const MAX_CACHED_PREVIEWS = 65;
export const IDLE_TIMEOUT_MS = 120;
export const TIMER_DELAY_MS = 16;
export const SLICE_MS = 10;

const doNothing = () => {};

function pageHost() {
  return {
    requestIdleCallback: globalThis.requestIdleCallback?.bind(globalThis),
    setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
    now: () => globalThis.performance.now(),
  };
}

// render: { shader(config), scene(config) }, each a data URL or null, and may throw.
// host: { requestIdleCallback (optional), setTimeout, now } of the page.
export function createPreviewService(render, host = pageHost()) {
  const cache = new Map();
  const queue = [];
  const pending = new Map();
  let pumpScheduled = false;

  function store(signature, url) {
    if (cache.size >= MAX_CACHED_PREVIEWS) cache.delete(cache.keys().next().value);
    cache.set(signature, url);
  }

  function cachedPreview(item) {
    const signature = previewSignature(item);
    return signature ? (cache.get(signature) ?? null) : null;
  }

  function renderItem(item) {
    const record = item.kind === "shader" ? item.shader : item.scene;
    if (!record || typeof record !== "object") return null;
    try {
      const url = item.kind === "shader" ? render.shader(record) : render.scene(record);
      return typeof url === "string" && url ? url : null;
    } catch {
      return null;
    }
  }

  // The cached or a newly rendered preview; a failure gives null and caches nothing.
  function buildPreview(item) {
    const signature = previewSignature(item);
    if (!signature) return null;
    const known = cache.get(signature);
    if (known) return known;
    const url = renderItem(item);
    if (url) store(signature, url);
    return url;
  }

  function schedulePump() {
    if (pumpScheduled) return;
    pumpScheduled = true;
    if (typeof host.requestIdleCallback === "function") {
      host.requestIdleCallback(pump, { timeout: IDLE_TIMEOUT_MS });
    } else {
      host.setTimeout(pump, TIMER_DELAY_MS);
    }
  }

  function pump() {
    pumpScheduled = false;
    const started = host.now();
    while (queue.length > 0) {
      const entry = queue.shift();
      pending.delete(entry.signature);
      const url = buildPreview(entry.item);
      if (url) for (const listener of [...entry.listeners]) listener(url);
      if (host.now() - started > SLICE_MS) break;
    }
    if (queue.length > 0) schedulePump();
  }

  // listener(url) runs at once when the preview is cached, else from a later pump run (never
  // when rendering fails). Returns the unsubscribe action; the preview is rendered regardless.
  function requestPreview(item, listener) {
    const signature = previewSignature(item);
    if (!signature) return doNothing;
    const known = cache.get(signature);
    if (known) {
      listener(known);
      return doNothing;
    }
    let entry = pending.get(signature);
    if (!entry) {
      entry = { item, signature, listeners: new Set() };
      pending.set(signature, entry);
      queue.push(entry);
      schedulePump();
    }
    entry.listeners.add(listener);
    return () => {
      entry.listeners.delete(listener);
    };
  }

  return { previewSignature, cachedPreview, buildPreview, requestPreview };
}
