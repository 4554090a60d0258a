// How a wallpaper page takes surface states from the command reply and the events.

// Yields take(state): true when the state is new and should be shown. Missing states and
// states whose JSON text equals the last one taken are refused.
export function createSurfaceIntake() {
  let lastText = "";
  return (state) => {
    if (state === undefined || state === null) return false;
    const text = JSON.stringify(state);
    if (text === lastText) return false;
    lastText = text;
    return true;
  };
}

// Events without a monitor id are meant for every page.
export function isForMonitor(payload, monitorId) {
  const target = payload?.monitorId;
  return !target || target === monitorId;
}

export function widgetFlagsOf(item) {
  const widgets = item?.scene?.widgets;
  return {
    showSystemStats: widgets?.showSystemStats === true,
    showMediaCard: widgets?.showMediaCard === true,
  };
}
