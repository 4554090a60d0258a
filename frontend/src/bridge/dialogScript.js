// Injected after the bridge: window.alert and window.confirm as native message boxes.
(() => {
  "use strict";
  const host = window.__LF_HOST__;
  if (window.top !== window || !host) return;
  const text = (message) => (message === undefined ? "" : String(message));
  window.alert = (message) => {
    host.dialog.message(text(message)).catch((error) => console.error(error));
  };
  window.confirm = (message) => host.dialog.confirm(text(message)).then(Boolean, () => false);
})();
