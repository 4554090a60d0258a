// The page's only way to the native side.
//
// In our own top-level pages the desktop host injects, before any script runs,
// window.__LF_HOST__ with:
//   invoke(command, args) -> Promise of the reply JSON value; rejects with the
//                            command's error text
//   listen(event, handler) -> Promise of an unlisten function; handler gets
//                             { event, payload } for every emit of that event
//   convertFileSrc(path)   -> a URL under which the page can load a local file
//   dialog.open / save / message / ask / confirm (options) -> Promise
//   closeWindow()
// In a plain browser the object is absent.

const PASS_THROUGH_PREFIXES = ["http://", "https://", "data:", "blob:"];

function desktopHost() {
  return typeof window === "undefined" ? undefined : window.__LF_HOST__;
}

export function isDesktopHost() {
  return Boolean(desktopHost());
}

export function hostPlatform() {
  if (!isDesktopHost()) return "web";
  const agent = (navigator.userAgent || "").toLowerCase();
  if (agent.includes("mac")) return "macos";
  if (agent.includes("linux")) return "linux";
  return "windows";
}

// Calls the host as a promise; what it throws becomes the rejection, and without a host the
// rejection says what could not be done (`action`, e.g. "调用 save_config").
function callHost(action, call) {
  const host = desktopHost();
  if (!host) return Promise.reject(new Error(`当前不在桌面客户端中运行，无法${action}`));
  try {
    return Promise.resolve(call(host));
  } catch (error) {
    return Promise.reject(error);
  }
}

// Rejections pass through unchanged: callers show String(error) to the user.
export function invokeCommand(name, args = {}) {
  return callHost(`调用 ${name}`, (host) => host.invoke(name, args));
}

export function listenEvent(name, handler) {
  return callHost(`订阅 ${name}`, (host) => host.listen(name, handler));
}

export function mediaUrl(path) {
  if (!path) return null;
  if (PASS_THROUGH_PREFIXES.some((prefix) => path.startsWith(prefix))) return path;
  const host = desktopHost();
  return host ? host.convertFileSrc(path) : path;
}
