import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { textsZh } from "../locale/textsZh.js";
import { defaultAdjustments } from "../model/adjustments.js";
import AdjustDialog from "./AdjustDialog.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const video = { id: "v1", title: "海浪", kind: "video", path: "", adjustments: { brightness: 0.9 } };
const image = { id: "i1", title: "湖", kind: "image", path: "" };

let root;
let container;
let calls;

function render(item, { onSave } = {}) {
  calls = { apply: [], save: [], close: 0 };
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  const props = {
    texts: textsZh,
    item,
    onApply: (id, values) => calls.apply.push([id, values]),
    onSave: onSave ?? ((id, values) => calls.save.push([id, values])),
    onClose: () => {
      calls.close += 1;
    },
  };
  act(() => root.render(createElement(AdjustDialog, props)));
}

const $ = (selector) => container.querySelector(selector);
const click = (selector) => act(() => $(selector).dispatchEvent(new MouseEvent("click", { bubbles: true })));

// The way React's onChange sees a range input move.
function slide(field, value) {
  const input = $(`input[data-field='${field}']`);
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  act(() => {
    setter.call(input, String(value));
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const release = (field) =>
  act(() => $(`input[data-field='${field}']`).dispatchEvent(new Event("pointerup", { bubbles: true })));
const settle = () => act(async () => vi.runAllTimersAsync());

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.useRealTimers();
});

describe("AdjustDialog", () => {
  it("a drag across the range applies its last value once, not once per step", async () => {
    render(video);
    for (let step = 0; step <= 60; step++) slide("brightness", (0.4 + step * 0.02).toFixed(2));
    expect($("input[data-field='brightness']").closest("label").textContent).toBe("亮度：160%");
    expect(calls.apply).toEqual([]);
    release("brightness");
    await settle();
    expect(calls.apply).toHaveLength(1);
    expect(calls.apply[0][1].brightness).toBe(1.6);
  });

  it("a pause in the drag applies what it reached", async () => {
    render(video);
    slide("contrast", 1.2);
    await settle();
    slide("contrast", 1.4);
    await settle();
    expect(calls.apply.map(([, values]) => values.contrast)).toEqual([1.2, 1.4]);
  });

  it("save stores the complete values once and closes", async () => {
    render(image);
    slide("zoom", 1.5);
    click("[data-action='save']");
    await settle();
    expect(calls.close).toBe(1);
    expect(calls.apply).toEqual([]);
    expect(calls.save).toEqual([["i1", { ...defaultAdjustments, zoom: 1.5 }]]);
  });

  it("an item without stored values saves the complete defaults", async () => {
    render(image);
    click("[data-action='save']");
    await settle();
    expect(calls.save).toEqual([["i1", defaultAdjustments]]);
  });

  it("cancel after live edits puts back what the item had", async () => {
    render(video);
    slide("brightness", 1.5);
    release("brightness");
    await settle();
    click("[data-action='cancel']");
    await settle();
    expect(calls.apply.map(([, values]) => values)).toEqual([
      { ...defaultAdjustments, brightness: 1.5 },
      { brightness: 0.9 },
    ]);
    expect(calls.save).toEqual([]);
    expect(calls.close).toBe(1);
  });

  it("closing untouched writes nothing", async () => {
    render(video);
    click("[data-action='close']");
    await settle();
    expect(calls).toEqual({ apply: [], save: [], close: 1 });
  });

  it("closes even when the save fails", async () => {
    render(image, { onSave: () => Promise.reject(new Error("disk full")) });
    click("[data-action='save']");
    await settle();
    expect(calls.close).toBe(1);
  });

  it.each([
    ["video", video, 3],
    ["image", image, 0],
  ])("the %s shows %d audio segments", (_, item, count) => {
    render(item);
    expect(container.querySelectorAll("[data-action='audio-policy']")).toHaveLength(count);
  });

  it("the custom volume appears with 0.6 and reset removes it", async () => {
    render(video);
    click("[data-action='audio-policy'][data-policy='custom']");
    expect($("input[data-field='volumeOverride']").value).toBe("0.6");
    click("[data-action='reset']");
    expect($("input[data-field='volumeOverride']")).toBeNull();
    expect($("[data-action='audio-policy'][data-policy='global']").getAttribute("aria-checked")).toBe("true");
  });
});
