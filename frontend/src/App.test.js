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
    expect(page.querySelector(".lf-wallpaper-blank, .lf-wallpaper-fullscreen")).toBeNull();
  });

  it("shows a blank wallpaper page for the wallpaper mode", () => {
    const page = renderAt("?mode=wallpaper&monitor=DISPLAY-1");
    expect(page.children).toHaveLength(1);
    expect(page.firstElementChild.className).toBe("lf-wallpaper-blank");
    expect(page.querySelector(".lf-app-shell")).toBeNull();
  });

  it("shows the screensaver page for the screensaver mode", () => {
    const page = renderAt("?mode=screensaver");
    expect(page.children).toHaveLength(1);
    expect(page.firstElementChild.classList.contains("lf-wallpaper-fullscreen")).toBe(true);
    expect(page.querySelector(".lf-screensaver-clock")).not.toBeNull();
  });
});
