// The page bridge. The desktop host injects it at document start into the top frame of our own
// pages, with the app origin, the launch-secret header's name and this launch's secret in place
// of the three markers between at-signs. It defines window.__LF_HOST__ (described in the native
// side's bridge_script.h) and window.__LF_EMIT__, through which the host delivers page events.
(() => {
  "use strict";
  if (window.top !== window || window.location.origin !== "@ORIGIN@") return;
  const SECRET = "@SECRET@";
  const MEDIA_EXTENSIONS = new Set(
    "mp4 m4v mkv webm mov wmv avi flv ogv mpg mpeg ts m2ts 3gp mp3 m4a aac wav ogg oga opus flac".split(" "),
  );
  const listeners = new Map();
  let nextListenerId = 1;

  const isBinary = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);

  async function invoke(command, args) {
    const binary = isBinary(args);
    let response;
    try {
      response = await fetch("ipc://localhost/" + encodeURIComponent(String(command)), {
        method: "POST",
        headers: {
          "Content-Type": binary ? "application/octet-stream" : "application/json",
          "@SECRET_HEADER@": SECRET,
        },
        body: binary ? args : JSON.stringify(args === undefined ? {} : args),
      });
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    const text = await response.text();
    if (!response.ok) throw text;
    return text === "" ? null : JSON.parse(text);
  }

  function listen(event, handler) {
    if (typeof handler !== "function") return Promise.reject("listen needs a handler function");
    const name = String(event);
    let handlers = listeners.get(name);
    if (!handlers) listeners.set(name, (handlers = new Map()));
    const id = nextListenerId++;
    handlers.set(id, handler);
    return Promise.resolve(() => {
      const current = listeners.get(name);
      if (!current) return;
      current.delete(id);
      if (current.size === 0) listeners.delete(name);
    });
  }

  function emit(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const handler of [...handlers.values()]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  function convertFileSrc(path) {
    const text = String(path);
    const dot = text.lastIndexOf(".");
    const extension = dot > text.lastIndexOf("/") ? text.slice(dot + 1).toLowerCase() : "";
    if (MEDIA_EXTENSIONS.has(extension)) {
      return "file://" + text.split("/").map(encodeURIComponent).join("/");
    }
    return "asset://localhost/" + encodeURIComponent(text);
  }

  const withMessage = (text, options) =>
    Object.assign({}, typeof options === "string" ? { title: options } : options || {}, {
      message: String(text),
    });

  const dialog = Object.freeze({
    open: (options) => invoke("host:dialog_open", options || {}),
    save: (options) => invoke("host:dialog_save", options || {}),
    message: (text, options) => invoke("host:dialog_message", withMessage(text, options)),
    ask: (text, options) => invoke("host:dialog_ask", withMessage(text, options)),
    confirm: (text, options) => invoke("host:dialog_confirm", withMessage(text, options)),
  });

  const host = Object.freeze({
    invoke: (command, args) => invoke(command, args),
    listen,
    convertFileSrc,
    dialog,
    closeWindow: () => invoke("host:close_window", {}),
  });
  const fixed = { enumerable: false, configurable: false, writable: false };
  Object.defineProperty(window, "__LF_HOST__", Object.assign({ value: host }, fixed));
  Object.defineProperty(window, "__LF_EMIT__", Object.assign({ value: emit }, fixed));
})();
