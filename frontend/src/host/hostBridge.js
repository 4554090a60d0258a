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

// Rejections pass through unchanged: callers show String(error) to the user.
export function invokeCommand(name, args = {}) {
  const host = desktopHost();
  if (!host) return Promise.reject(new Error(`当前不在桌面客户端中运行，无法调用 ${name}`));
  try {
    return Promise.resolve(host.invoke(name, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function listenEvent(name, handler) {
  const host = desktopHost();
  if (!host) return Promise.reject(new Error(`当前不在桌面客户端中运行，无法订阅 ${name}`));
  try {
    return Promise.resolve(host.listen(name, handler));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function mediaUrl(path) {
  if (!path) return null;
  if (PASS_THROUGH_PREFIXES.some((prefix) => path.startsWith(prefix))) return path;
  const host = desktopHost();
  return host ? host.convertFileSrc(path) : path;
}
