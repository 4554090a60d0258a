#include "platform/gtk/bridge_script.h"

#include "platform/origin_policy.h"

namespace lf::platform::gtk {
namespace {

constexpr std::string_view kBridge = R"JS((() => {
  "use strict";
  if (window.top !== window || window.location.origin !== "@ORIGIN@") return;
  const SECRET = "@SECRET@";
  const MEDIA_EXTENSIONS = new Set(["mp4", "m4v", "mkv", "webm", "mov", "wmv", "avi", "flv",
    "ogv", "mpg", "mpeg", "ts", "m2ts", "3gp", "mp3", "m4a", "aac", "wav", "ogg", "oga", "opus",
    "flac"]);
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
)JS";

constexpr std::string_view kDialogs = R"JS((() => {
  "use strict";
  const host = window.__LF_HOST__;
  if (window.top !== window || !host) return;
  const text = (message) => (message === undefined ? "" : String(message));
  window.alert = (message) => {
    host.dialog.message(text(message)).catch((error) => console.error(error));
  };
  window.confirm = (message) => host.dialog.confirm(text(message)).then(Boolean, () => false);
})();
)JS";

constexpr std::string_view kLinks = R"JS((() => {
  "use strict";
  const host = window.__LF_HOST__;
  if (window.top !== window || !host) return;
  const EXTERNAL = new Set(["http:", "https:", "mailto:", "tel:"]);
  const linkOf = (event) =>
    event.composedPath().find((node) =>
      node instanceof Element && node.localName === "a" && node.hasAttribute("href"));
  // On window in the bubbling phase: the page's own handlers have had their say.
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOf(event);
    if (!link) return;
    if (link.getAttribute("target") !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.getAttribute("href"), document.baseURI);
    } catch {
      return;
    }
    if (!EXTERNAL.has(url.protocol)) return;
    event.preventDefault();
    host.invoke("host:open_link", { url: url.href }).catch((error) => console.error(error));
  });
})();
)JS";

void replace_all(std::string& text, std::string_view marker, std::string_view value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
}

}  // namespace

std::string bridge_script(std::string_view launch_secret) {
  std::string script(kBridge);
  replace_all(script, "@ORIGIN@", kAppOrigin);
  replace_all(script, "@SECRET_HEADER@", kLaunchSecretHeader);
  replace_all(script, "@SECRET@", launch_secret);
  return script;
}

std::string dialog_script() {
  return std::string(kDialogs);
}

std::string link_script() {
  return std::string(kLinks);
}

std::string event_script(std::string_view event_json, std::string_view payload_json) {
  std::string script = "window.__LF_EMIT__ && window.__LF_EMIT__(";
  script += event_json;
  script += ", ";
  script += payload_json;
  script += ");";
  return script;
}

}  // namespace lf::platform::gtk
