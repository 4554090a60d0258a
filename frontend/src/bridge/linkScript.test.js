// @vitest-environment node
import { readFileSync } from "node:fs";
import { JSDOM } from "jsdom";
import { describe, expect, it, vi } from "vitest";

const linkText = readFileSync(new URL("./linkScript.js", import.meta.url), "utf8");

// One of our pages (app scheme) with a fake bridge and the link script injected.
function pageWith(html) {
  const { window } = new JSDOM(`<!doctype html><body>${html}</body>`, {
    url: "lf://localhost/index.html",
    runScripts: "outside-only",
  });
  const invoke = vi.fn(async () => null);
  window.__LF_HOST__ = { invoke };
  window.eval(linkText);
  return { window, invoke };
}

function click(window, selector, init = {}) {
  const event = new window.MouseEvent("click", { bubbles: true, cancelable: true, composed: true, ...init });
  window.document.querySelector(selector).dispatchEvent(event);
  return event;
}

describe("external links", () => {
  it.each([
    {
      name: "a new-tab https link",
      html: '<a href="https://example.org/a?b=1" target="_blank">x</a>',
      init: {},
      opened: "https://example.org/a?b=1",
    },
    {
      name: "a Ctrl-clicked http link",
      html: '<a href="http://example.org/">x</a>',
      init: { ctrlKey: true },
      opened: "http://example.org/",
    },
    {
      name: "a Shift-clicked mail link",
      html: '<a href="mailto:help@example.org">x</a>',
      init: { shiftKey: true },
      opened: "mailto:help@example.org",
    },
    {
      name: "a click inside a new-tab tel link",
      html: '<a href="tel:+4930123" target="_blank"><span id="inner">x</span></a>',
      init: {},
      opened: "tel:+4930123",
      target: "#inner",
    },
    {
      name: "a plain click",
      html: '<a href="https://example.org/">x</a>',
      init: {},
      opened: "https://example.org/",
    },
    {
      name: "a Meta-click",
      html: '<a href="https://example.org/" target="_blank">x</a>',
      init: { metaKey: true },
      opened: null,
    },
    {
      name: "an Alt-click",
      html: '<a href="https://example.org/" target="_blank">x</a>',
      init: { altKey: true },
      opened: null,
    },
    {
      name: "a middle click",
      html: '<a href="https://example.org/" target="_blank">x</a>',
      init: { button: 1 },
      opened: null,
    },
    { name: "an app page link", html: '<a href="/about.html" target="_blank">x</a>', init: {}, opened: null },
    { name: "a javascript: link", html: '<a href="javascript:void 0" target="_blank">x</a>', init: {}, opened: null },
    { name: "an anchor without href", html: '<a target="_blank">x</a>', init: {}, opened: null },
  ])("$name", ({ html, init, opened, target = "a" }) => {
    const { window, invoke } = pageWith(html);
    const event = click(window, target, init);
    if (opened) {
      expect(invoke).toHaveBeenCalledWith("host:open_link", { url: opened });
      expect(event.defaultPrevented).toBe(true);
    } else {
      expect(invoke).not.toHaveBeenCalled();
    }
  });

  it("leaves a link the page handled itself", () => {
    const { window, invoke } = pageWith('<a href="https://example.org/" target="_blank">x</a>');
    window.document.querySelector("a").addEventListener("click", (event) => event.preventDefault());
    click(window, "a");
    expect(invoke).not.toHaveBeenCalled();
  });
});
