// @vitest-environment node
import { readFileSync } from "node:fs";
import { JSDOM } from "jsdom";
import { describe, expect, it, vi } from "vitest";

const PAGE_URL = "http://localhost/index.html";
const SECRET = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const SECRET_HEADER = "X-Lumiframe-Launch-Secret";
const bridgeText = readFileSync(new URL("./bridgeScript.js", import.meta.url), "utf8");

// The markers filled in as the native side's bridge_script() does.
function filledBridge(origin) {
  return bridgeText
    .replaceAll("@ORIGIN@", origin)
    .replaceAll("@SECRET_HEADER@", SECRET_HEADER)
    .replaceAll("@SECRET@", SECRET);
}

const answer = (ok, body) => ({ ok, status: ok ? 200 : 500, text: async () => body });

// A page of ours with the bridge injected; `fetch` answers its requests.
function bridgedPage(fetch = vi.fn(async () => answer(true, "null")), origin = "http://localhost") {
  const { window } = new JSDOM("<!doctype html><body></body>", { url: PAGE_URL, runScripts: "outside-only" });
  window.fetch = fetch;
  window.eval(filledBridge(origin));
  return window;
}

describe("the bridge script's markers", () => {
  it("are the origin, the secret header and the secret, and nothing else", () => {
    expect(bridgeText.match(/@[A-Z_]+@/g).sort()).toEqual(["@ORIGIN@", "@SECRET@", "@SECRET_HEADER@"]);
    expect(filledBridge("lf://localhost")).not.toContain("@");
  });
});

describe("__LF_HOST__.invoke", () => {
  it.each([
    { name: "no arguments", command: "get_config", args: undefined, type: "application/json", body: "{}" },
    {
      name: "a JSON value",
      command: "import_files",
      args: { paths: ["/m/a b.mp4", "/m/壁纸.png"] },
      type: "application/json",
      body: '{"paths":["/m/a b.mp4","/m/壁纸.png"]}',
    },
    { name: "null", command: "set_wallpaper_dir", args: null, type: "application/json", body: "null" },
    { name: "a host call", command: "host:dialog_open", args: {}, type: "application/json", body: "{}" },
  ])("posts $name as JSON with the launch secret", async ({ command, args, type, body }) => {
    const fetch = vi.fn(async () => answer(true, "null"));
    const page = bridgedPage(fetch);
    await page.__LF_HOST__.invoke(command, args);
    expect(fetch).toHaveBeenCalledWith(`ipc://localhost/${encodeURIComponent(command)}`, {
      method: "POST",
      headers: { "Content-Type": type, [SECRET_HEADER]: SECRET },
      body,
    });
  });

  it.each([
    { name: "an ArrayBuffer", make: (page) => new page.ArrayBuffer(8) },
    { name: "a typed array", make: (page) => new page.Uint8Array([137, 80, 78, 71]) },
  ])("sends $name as raw bytes", async ({ make }) => {
    const fetch = vi.fn(async () => answer(true, ""));
    const page = bridgedPage(fetch);
    const bytes = make(page);
    await page.__LF_HOST__.invoke("save_snapshot_png", bytes);
    const [url, request] = fetch.mock.calls[0];
    expect(url).toBe("ipc://localhost/save_snapshot_png");
    expect(request.headers["Content-Type"]).toBe("application/octet-stream");
    expect(request.body).toBe(bytes);
  });

  it.each([
    {
      name: "a JSON reply as its value",
      reply: answer(true, '{"version":2,"wallpapers":[]}'),
      value: { version: 2, wallpapers: [] },
    },
    { name: "an empty reply as null", reply: answer(true, ""), value: null },
    { name: "a JSON text reply as the text", reply: answer(true, '"已复制"'), value: "已复制" },
  ])("resolves with $name", async ({ reply, value }) => {
    const page = bridgedPage(vi.fn(async () => reply));
    await expect(page.__LF_HOST__.invoke("get_config")).resolves.toEqual(value);
  });

  it.each([
    {
      name: "an error reply with its text",
      fetch: async () => answer(false, "读取配置失败: 权限不足"),
      reason: "读取配置失败: 权限不足",
    },
    {
      name: "a failed request with its message",
      fetch: async () => Promise.reject(new TypeError("Load failed")),
      reason: "Load failed",
    },
    { name: "a failed request without a message", fetch: async () => Promise.reject("offline"), reason: "offline" },
  ])("rejects $name", async ({ fetch, reason }) => {
    const page = bridgedPage(vi.fn(fetch));
    await expect(page.__LF_HOST__.invoke("get_config")).rejects.toBe(reason);
  });
});

describe("__LF_HOST__ dialogs and window", () => {
  it.each([
    { call: (host) => host.dialog.open(), command: "host:dialog_open", args: {} },
    {
      call: (host) => host.dialog.open({ multiple: true, filters: [{ name: "视频", extensions: ["mp4"] }] }),
      command: "host:dialog_open",
      args: { multiple: true, filters: [{ name: "视频", extensions: ["mp4"] }] },
    },
    {
      call: (host) => host.dialog.save({ defaultPath: "/tmp/a.lfp" }),
      command: "host:dialog_save",
      args: { defaultPath: "/tmp/a.lfp" },
    },
    { call: (host) => host.dialog.message("已保存"), command: "host:dialog_message", args: { message: "已保存" } },
    {
      call: (host) => host.dialog.ask("删除?", "确认"),
      command: "host:dialog_ask",
      args: { title: "确认", message: "删除?" },
    },
    {
      call: (host) => host.dialog.confirm(42, { title: "T", kind: "warning", message: "ignored" }),
      command: "host:dialog_confirm",
      args: { title: "T", kind: "warning", message: "42" },
    },
    { call: (host) => host.closeWindow(), command: "host:close_window", args: {} },
  ])("$command sends its options", async ({ call, command, args }) => {
    const fetch = vi.fn(async () => answer(true, "true"));
    const page = bridgedPage(fetch);
    await call(page.__LF_HOST__);
    const [url, request] = fetch.mock.calls[0];
    expect(url).toBe(`ipc://localhost/${encodeURIComponent(command)}`);
    expect(JSON.parse(request.body)).toEqual(args);
  });
});

describe("__LF_HOST__.listen and page events", () => {
  it("delivers each event to its handlers until they unlisten", async () => {
    const page = bridgedPage();
    const seen = [];
    const first = await page.__LF_HOST__.listen("lf://drag-drop", (event) => seen.push(["first", event]));
    await page.__LF_HOST__.listen("lf://drag-drop", (event) => seen.push(["second", event.payload]));
    await page.__LF_HOST__.listen("lf://wallpaper-state", () => seen.push(["state"]));

    page.__LF_EMIT__("lf://drag-drop", { paths: ["/m/a.mp4"] });
    expect(seen).toEqual([
      ["first", { event: "lf://drag-drop", payload: { paths: ["/m/a.mp4"] } }],
      ["second", { paths: ["/m/a.mp4"] }],
    ]);

    first();
    first();
    seen.length = 0;
    page.__LF_EMIT__("lf://drag-drop", { paths: [] });
    page.__LF_EMIT__("lf://drag-leave", { paths: [] });
    expect(seen).toEqual([["second", { paths: [] }]]);
  });

  it("keeps delivering after a handler throws, and logs the error", async () => {
    const page = bridgedPage();
    const logged = vi.spyOn(page.console, "error").mockImplementation(() => {});
    const broken = new Error("view gone");
    const heard = vi.fn();
    await page.__LF_HOST__.listen("lf://wallpaper-state", () => {
      throw broken;
    });
    await page.__LF_HOST__.listen("lf://wallpaper-state", heard);
    page.__LF_EMIT__("lf://wallpaper-state", { paused: true });
    expect(logged).toHaveBeenCalledWith(broken);
    expect(heard).toHaveBeenCalledWith({ event: "lf://wallpaper-state", payload: { paused: true } });
  });

  it("refuses a listener that is not a function", async () => {
    const page = bridgedPage();
    await expect(page.__LF_HOST__.listen("lf://drag-drop", "handler")).rejects.toBe("listen needs a handler function");
  });
});

describe("__LF_HOST__.convertFileSrc", () => {
  it.each([
    { path: "/home/林/My Clips/a b.MP4", url: "file:///home/%E6%9E%97/My%20Clips/a%20b.MP4" },
    { path: "/m/#1?.webm", url: "file:///m/%231%3F.webm" },
    { path: "/m/song.flac", url: "file:///m/song.flac" },
    { path: "/home/u/pic.png", url: "asset://localhost/%2Fhome%2Fu%2Fpic.png" },
    { path: "/home/u/clips.mp4/cover", url: "asset://localhost/%2Fhome%2Fu%2Fclips.mp4%2Fcover" },
    { path: "/home/u/README", url: "asset://localhost/%2Fhome%2Fu%2FREADME" },
  ])("gives $path as $url", ({ path, url }) => {
    expect(bridgedPage().__LF_HOST__.convertFileSrc(path)).toBe(url);
  });
});

describe("where the bridge appears", () => {
  it("fixes a frozen host on the window", () => {
    const page = bridgedPage();
    const host = page.__LF_HOST__;
    expect(Object.isFrozen(host)).toBe(true);
    expect(Object.isFrozen(host.dialog)).toBe(true);
    expect(Object.keys(page)).not.toContain("__LF_HOST__");
    expect(() => page.eval('"use strict"; window.__LF_HOST__ = {};')).toThrow();
    expect(() => Object.defineProperty(page, "__LF_EMIT__", { value: () => {} })).toThrow();
    expect(page.__LF_HOST__).toBe(host);
  });

  it("stays out of pages of another origin", () => {
    const page = bridgedPage(undefined, "lf://localhost");
    expect(page.__LF_HOST__).toBeUndefined();
    expect(page.__LF_EMIT__).toBeUndefined();
  });

  it("stays out of frames", () => {
    const page = bridgedPage();
    const frame = page.document.createElement("iframe");
    page.document.body.append(frame);
    frame.contentWindow.eval(filledBridge(frame.contentWindow.location.origin));
    expect(frame.contentWindow.__LF_HOST__).toBeUndefined();
  });
});
