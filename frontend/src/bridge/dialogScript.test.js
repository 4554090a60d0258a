// @vitest-environment node
import { readFileSync } from "node:fs";
import { JSDOM } from "jsdom";
import { describe, expect, it, vi } from "vitest";

const dialogText = readFileSync(new URL("./dialogScript.js", import.meta.url), "utf8");

// A page whose bridge is `host`, with the dialog script injected after it.
function pageWith(host) {
  const { window } = new JSDOM("<!doctype html>", { url: "http://localhost/", runScripts: "outside-only" });
  window.__LF_HOST__ = host;
  window.eval(dialogText);
  return window;
}

const fakeHost = (confirmed) => ({
  dialog: { message: vi.fn(async () => null), confirm: vi.fn(async () => confirmed()) },
});

describe("window.alert", () => {
  it.each([
    { shown: "已保存", text: "已保存" },
    { shown: 404, text: "404" },
    { shown: undefined, text: "" },
  ])("shows $text in a native message box and returns at once", ({ shown, text }) => {
    const host = fakeHost();
    const page = pageWith(host);
    expect(page.alert(shown)).toBeUndefined();
    expect(host.dialog.message).toHaveBeenCalledWith(text);
  });

  it("logs a message box that could not be shown", async () => {
    const host = fakeHost();
    host.dialog.message.mockRejectedValue("no window");
    const page = pageWith(host);
    const logged = vi.spyOn(page.console, "error").mockImplementation(() => {});
    page.alert("x");
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith("no window"));
  });
});

describe("window.confirm", () => {
  it.each([
    { name: "OK", reply: () => true, chosen: true },
    { name: "Cancel", reply: () => false, chosen: false },
    { name: "a null reply", reply: () => null, chosen: false },
    { name: "a refusal", reply: () => Promise.reject("no window"), chosen: false },
  ])("resolves $name as $chosen", async ({ reply, chosen }) => {
    const host = fakeHost(reply);
    const page = pageWith(host);
    await expect(page.confirm("删除这张壁纸?")).resolves.toBe(chosen);
    expect(host.dialog.confirm).toHaveBeenCalledWith("删除这张壁纸?");
  });
});

describe("without a bridge", () => {
  it("leaves the page's own alert and confirm", () => {
    const { window } = new JSDOM("<!doctype html>", { url: "http://localhost/", runScripts: "outside-only" });
    const { alert, confirm } = window;
    window.eval(dialogText);
    expect(window.alert).toBe(alert);
    expect(window.confirm).toBe(confirm);
  });
});
