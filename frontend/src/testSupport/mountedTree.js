// One React tree mounted into jsdom per test, with the queries the view tests share. Each test
// starts with empty local storage and the Chinese locale; the tree, its container and the
// page's host object are removed after it.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach } from "vitest";
import { setLocale } from "../locale/localeStore.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

export function mountedTreePerTest() {
  let root = null;
  let container = null;

  beforeEach(() => {
    window.localStorage.clear();
    setLocale("zh");
  });

  const unmount = () => {
    if (root) act(() => root.unmount());
    container?.remove();
    root = null;
    container = null;
  };

  afterEach(() => {
    unmount();
    delete window.__LF_HOST__;
  });

  const q = (selector) => container.querySelector(selector);
  const all = (selector) => [...container.querySelectorAll(selector)];
  return {
    async mount(element) {
      unmount();
      container = document.body.appendChild(document.createElement("div"));
      root = createRoot(container);
      await act(async () => root.render(element));
      await act(async () => {});
    },
    unmount,
    container: () => container,
    q,
    all,
    click: (selector) => act(async () => q(selector).click()),
  };
}
