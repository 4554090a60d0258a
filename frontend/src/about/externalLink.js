// Opens an address outside the app: through the host, else in a new browser tab without opener
// and referrer.
export async function openLinkExternally(api, url, openWindow = (...args) => window.open(...args)) {
  try {
    await api.openExternalUrl(url);
  } catch {
    openWindow(url, "_blank", "noopener,noreferrer");
  }
}
