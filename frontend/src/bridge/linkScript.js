// Injected after the bridge: external links open with the system's handler, whatever their
// target, since our windows never leave our pages.
(() => {
  "use strict";
  const host = window.__LF_HOST__;
  if (window.top !== window || !host) return;
  const EXTERNAL = new Set(["http:", "https:", "mailto:", "tel:"]);
  const linkOf = (event) =>
    event.composedPath().find((node) => node instanceof Element && node.localName === "a" && node.hasAttribute("href"));
  // On window in the bubbling phase: the page's own handlers have had their say.
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOf(event);
    if (!link) return;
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
