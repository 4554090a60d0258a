import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { textsEn } from "../../locale/textsEn.js";
import { textsZh } from "../../locale/textsZh.js";
import WebUrlDialog from "./WebUrlDialog.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(WebUrlDialog, props)));
  return container;
}

const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));
const press = (element, key, extra = {}) =>
  act(() => element.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, ...extra })));

function type(input, value) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  act(() => {
    setValue.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

function setup(extra = {}) {
  const props = {
    texts: textsZh,
    url: "https://example.com/clock",
    title: "",
    busy: false,
    onUrlChange: vi.fn(),
    onTitleChange: vi.fn(),
    onSubmit: vi.fn(),
    onClose: vi.fn(),
    ...extra,
  };
  const page = render(props);
  return {
    page,
    props,
    url: page.querySelector('[data-field="url"]'),
    name: page.querySelector('[data-field="title"]'),
    submit: page.querySelector('[data-action="submit"]'),
  };
}

describe("WebUrlDialog", () => {
  it("labels its fields and takes the cancel text from the locale", () => {
    const { page, url, name } = setup();
    const dialog = page.querySelector('[role="dialog"]');
    expect(dialog.className).toBe("lib-dialog lib-dialog--web");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")).textContent).toBe(
      "直接导入网页链接作为动态壁纸",
    );
    expect(page.querySelector(`label[for="${url.id}"]`).textContent).toBe("网页链接（https://...）");
    expect(url.placeholder).toMatch(/^https:\/\//);
    expect(page.querySelector(`label[for="${name.id}"]`).textContent).toBe("壁纸标题（选填）");
    expect(name.placeholder).toBe("例如：极简实时时钟网页");
    expect(page.querySelector('[data-action="cancel"]').textContent).toBe("取消");
    expect(document.activeElement).toBe(url);
  });

  it("speaks English when asked", () => {
    const { page, name } = setup({ english: true, texts: textsEn });
    expect(page.querySelector('[data-action="cancel"]').textContent).toBe(textsEn.schedule.cancel);
    expect(page.querySelector('[data-action="submit"]').textContent).toBe("Import Web Wallpaper");
    expect(name.placeholder).toBe("e.g. Ambient Matrix Clock");
  });

  it("reports what is typed in either field", () => {
    const { url, name, props } = setup();
    type(url, "https://a.example");
    type(name, "时钟");
    expect(props.onUrlChange).toHaveBeenCalledWith("https://a.example");
    expect(props.onTitleChange).toHaveBeenCalledWith("时钟");
  });

  it("submits from the button and from Enter in the title field", () => {
    const { name, submit, props } = setup();
    click(submit);
    press(name, "Enter");
    expect(props.onSubmit).toHaveBeenCalledTimes(2);
  });

  it("does not take Enter in the address field or Enter that ends a composition", () => {
    const { url, name, props } = setup();
    press(url, "Enter");
    press(name, "Enter", { isComposing: true });
    expect(props.onSubmit).not.toHaveBeenCalled();
  });

  it.each([
    { name: "while busy", extra: { busy: true } },
    { name: "with an empty address", extra: { url: "" } },
    { name: "with a blank address", extra: { url: "   " } },
  ])("does not submit $name", ({ extra }) => {
    const { name, submit, props } = setup(extra);
    expect(submit.disabled).toBe(true);
    click(submit);
    press(name, "Enter");
    expect(props.onSubmit).not.toHaveBeenCalled();
  });

  it("cancels from the button and from a click outside, not from one inside", () => {
    const { page, name, props } = setup();
    click(name);
    click(page.querySelector(".lib-dialog__text"));
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector('[data-action="cancel"]'));
    click(page.querySelector(".lib-dialog-scrim"));
    expect(props.onClose).toHaveBeenCalledTimes(2);
  });
});
