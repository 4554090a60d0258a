import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import SliderRow from "./SliderRow.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let host;
let root;
beforeEach(() => {
  vi.useFakeTimers();
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;

function render(props) {
  act(() =>
    root.render(
      createElement(SliderRow, {
        setting: "volume",
        label: (value) => `音量（${Math.round(value * 100)}%）`,
        min: 0,
        max: 1,
        step: 0.05,
        ...props,
      }),
    ),
  );
  return host.querySelector("input[data-setting='volume']");
}

function drag(input, values) {
  for (const value of values) {
    act(() => {
      setValue.call(input, String(value));
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
  }
}

const labelText = () => host.querySelector(".settings-row__label").textContent;

it("follows every movement at once and saves the last value once the movement pauses", async () => {
  const saved = [];
  const onSave = vi.fn(async (value) => saved.push(value));
  const input = render({ value: 0.5, onSave });
  drag(input, [0.55, 0.6, 0.65, 0.7, 0.75]);
  expect(labelText()).toBe("音量（75%）");
  expect(input.value).toBe("0.75");
  expect(onSave).not.toHaveBeenCalled();
  await act(async () => vi.advanceTimersByTimeAsync(400));
  expect(saved).toEqual([0.75]);
});

it("releasing the slider saves at once; a value moved during a save is saved after it", async () => {
  let finish;
  const saved = [];
  const onSave = vi.fn((value) => {
    saved.push(value);
    return new Promise((resolve) => (finish = resolve));
  });
  const input = render({ value: 0.5, onSave });
  drag(input, [0.3, 0.2]);
  act(() => input.dispatchEvent(new Event("pointerup", { bubbles: true })));
  await act(async () => {});
  expect(saved).toEqual([0.2]);
  drag(input, [0.1, 0]);
  expect(labelText()).toBe("音量（0%）");
  await act(async () => {
    finish();
    await vi.advanceTimersByTimeAsync(400);
  });
  expect(saved).toEqual([0.2, 0]);
});

it("shows the stored value again once the last movement is saved", async () => {
  const input = render({ value: 0.5, onSave: async () => {} });
  drag(input, [0.9]);
  await act(async () => vi.advanceTimersByTimeAsync(400));
  render({ value: 0.4, onSave: async () => {} });
  expect(input.value).toBe("0.4");
});
