// Ids of records the Automation view creates: "{prefix}-{epoch ms}-{four base-36 characters}".
export function makeViewId(prefix, nowMs = Date.now(), random = Math.random) {
  return `${prefix}-${nowMs}-${random().toString(36).slice(2, 6)}`;
}
