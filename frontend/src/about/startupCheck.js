// The quiet update check shortly after start: one attempt after FIRST_DELAY_MS and, when it
// fails, one more after RETRY_DELAY_MS. A second failure is silent.

export const FIRST_DELAY_MS = 1500;
export const RETRY_DELAY_MS = 12000;

// `check` returns a promise of the result; `onResult` hears of a successful one. Returns the
// cancel function: pending timers stop and late replies are dropped.
export function scheduleStartupCheck({ check, onResult, timers = globalThis }) {
  let cancelled = false;
  let timer;

  const attempt = (retriesLeft) => {
    Promise.resolve()
      .then(check)
      .then(
        (result) => {
          if (!cancelled) onResult(result);
        },
        () => {
          if (cancelled || retriesLeft === 0) return;
          timer = timers.setTimeout(() => attempt(retriesLeft - 1), RETRY_DELAY_MS);
        },
      );
  };

  timer = timers.setTimeout(() => attempt(1), FIRST_DELAY_MS);
  return () => {
    cancelled = true;
    timers.clearTimeout(timer);
  };
}

// The main window's page only; wallpaper pages never check.
export function isWallpaperPage(search) {
  return new URLSearchParams(search ?? "").get("mode") === "wallpaper";
}
