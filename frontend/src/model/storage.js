// Local-storage access for the page's own preferences. A storage that is missing or throws
// reads as "no value"; a failed write is ignored.

function pageStorage() {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function readStorage(key) {
  try {
    const value = pageStorage()?.getItem(key);
    return value === undefined ? null : value;
  } catch {
    return null;
  }
}

export function writeStorage(key, value) {
  try {
    pageStorage()?.setItem(key, value);
  } catch {
    // Preferences are best effort.
  }
}

// For data that must not be lost silently: a failed write throws.
export function writeStorageStrict(key, value) {
  const storage = pageStorage();
  if (!storage) throw new Error("浏览器本地存储不可用");
  storage.setItem(key, value);
}
