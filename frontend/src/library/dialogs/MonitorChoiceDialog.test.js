import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import MonitorChoiceDialog from "./MonitorChoiceDialog.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(MonitorChoiceDialog, props)));
  return container;
}

const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

const monitors = [
  { id: "DP-1", name: "主屏幕", w: 2560, h: 1440 },
  { id: "HDMI-1", name: "副屏", w: 1920, h: 1080 },
];

function setup(extra = {}) {
  const props = { item: { id: "a", title: "极光" }, monitors, onChoose: vi.fn(), onClose: vi.fn(), ...extra };
  return { page: render(props), props };
}

describe("MonitorChoiceDialog", () => {
  it("names itself and lists every monitor after the choice of all of them", () => {
    const { page } = setup();
    const dialog = page.querySelector('[role="dialog"]');
    expect(dialog.className).toBe("lib-dialog lib-dialog--monitors");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")).textContent).toBe("选择要应用的显示器");
    expect(dialog.querySelector(".lib-dialog__text").textContent).toBe("将「极光」设为以下屏幕的壁纸：");
    expect([...dialog.querySelectorAll("button")].map((b) => b.textContent)).toEqual([
      "全部显示器",
      "主屏幕（2560×1440）",
      "副屏（1920×1080）",
    ]);
  });

  it("speaks English when asked", () => {
    const { page } = setup({ english: true });
    expect(page.querySelector(".lib-dialog__text").textContent).toBe('Set "极光" as the wallpaper of:');
    expect([...page.querySelectorAll("button")].map((b) => b.textContent)).toEqual([
      "All Displays",
      "主屏幕 (2560×1440)",
      "副屏 (1920×1080)",
    ]);
  });

  it.each([
    { selector: '[data-action="all-monitors"]', chosen: "*" },
    { selector: '[data-monitor-id="DP-1"]', chosen: "DP-1" },
    { selector: '[data-monitor-id="HDMI-1"]', chosen: "HDMI-1" },
  ])("hands $chosen to onChoose", ({ selector, chosen }) => {
    const { page, props } = setup();
    click(page.querySelector(selector));
    expect(props.onChoose).toHaveBeenCalledExactlyOnceWith(chosen);
    expect(props.onClose).not.toHaveBeenCalled();
  });

  it("closes on a click outside the panel but not on one inside", () => {
    const { page, props } = setup();
    click(page.querySelector(".lib-dialog__text"));
    click(page.querySelector('[role="dialog"]'));
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector(".lib-dialog-scrim"));
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("stays open when a press inside is released outside", () => {
    const { page, props } = setup();
    act(() => page.querySelector(".lib-dialog__text").dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
    click(page.querySelector(".lib-dialog-scrim"));
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector(".lib-dialog-scrim"));
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("closes on Escape and takes the focus while open", () => {
    const { page, props } = setup();
    const dialog = page.querySelector('[role="dialog"]');
    expect(document.activeElement).toBe(dialog);
    act(() => dialog.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(props.onClose).toHaveBeenCalledOnce();
  });
});
