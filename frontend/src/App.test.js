import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import App from "./App.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

async function renderAt(query) {
  window.history.replaceState(null, "", `/index.html${query}`);
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root.render(createElement(App)));
  return container;
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

describe("App", () => {
  it.each(["", "?mode=settings", "?monitor=DISPLAY-1"])("shows the main window shell for '%s'", async (query) => {
    const page = await renderAt(query);
    expect(page.querySelector(".shell-rail")).not.toBeNull();
    expect(page.querySelector(".lf-wallpaper-blank, .lf-wallpaper-fullscreen")).toBeNull();
  });

  it("shows a blank wallpaper page for the wallpaper mode", async () => {
    const page = await renderAt("?mode=wallpaper&monitor=DISPLAY-1");
    expect(page.children).toHaveLength(1);
    expect(page.firstElementChild.className).toBe("lf-wallpaper-blank");
    expect(page.querySelector(".shell-rail")).toBeNull();
  });

  it("shows the screensaver page for the screensaver mode", async () => {
    const page = await renderAt("?mode=screensaver");
    expect(page.children).toHaveLength(1);
    expect(page.firstElementChild.classList.contains("lf-wallpaper-fullscreen")).toBe(true);
    expect(page.querySelector(".lf-screensaver-clock")).not.toBeNull();
  });
});
