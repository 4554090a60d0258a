// Whether the first-run privacy notice was dismissed, kept in the page's local storage.

export const PRIVACY_ACK_KEY = "lumiframe.privacy_ack.v2";

// A storage that cannot be read counts as dismissed, so the notice never nags.
export function privacyAcknowledged(storage = globalThis.localStorage) {
  try {
    return storage.getItem(PRIVACY_ACK_KEY) === "1";
  } catch {
    return true;
  }
}

export function acknowledgePrivacy(storage = globalThis.localStorage) {
  try {
    storage.setItem(PRIVACY_ACK_KEY, "1");
  } catch {
    // The notice hides for this session all the same.
  }
}
