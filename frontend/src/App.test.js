import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import App from "./App.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function renderAt(query) {
  window.history.replaceState(null, "", `/index.html${query}`);
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(App)));
  return container;
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

describe("App", () => {
  it.each(["", "?mode=settings", "?monitor=DISPLAY-1"])("shows the application shell for '%s'", (query) => {
    const page = renderAt(query);
    expect(page.querySelector(".lf-app-shell").textContent).toBe("Lumiframe");
    expect(page.querySelector(".lf-blank-surface")).toBeNull();
  });

  it.each(["?mode=wallpaper&monitor=DISPLAY-1", "?mode=screensaver"])("shows only a blank surface for '%s'", (query) => {
    const page = renderAt(query);
    expect(page.children).toHaveLength(1);
    expect(page.firstElementChild.className).toBe("lf-blank-surface");
    expect(page.textContent).toBe("");
  });
});
