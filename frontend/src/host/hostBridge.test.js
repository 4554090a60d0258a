import { afterEach, describe, expect, it, vi } from "vitest";
import { hostPlatform, invokeCommand, isDesktopHost, listenEvent, mediaUrl } from "./hostBridge.js";

function installHost(overrides = {}) {
  const host = {
    invoke: vi.fn(() => Promise.resolve(null)),
    listen: vi.fn(() => Promise.resolve(() => {})),
    convertFileSrc: vi.fn((path) => `asset://localhost/${encodeURIComponent(path)}`),
    ...overrides,
  };
  window.__LF_HOST__ = host;
  return host;
}

function setUserAgent(text) {
  Object.defineProperty(window.navigator, "userAgent", { value: text, configurable: true });
}

afterEach(() => {
  delete window.__LF_HOST__;
  delete window.navigator.userAgent;
});

describe("host detection", () => {
  it.each([
    { agent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15", host: true, platform: "macos" },
    { agent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", host: true, platform: "linux" },
    { agent: "MOZILLA/5.0 (X11; LINUX X86_64)", host: true, platform: "linux" },
    { agent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", host: true, platform: "windows" },
    { agent: "", host: true, platform: "windows" },
    { agent: "Mozilla/5.0 (X11; Linux x86_64)", host: false, platform: "web" },
    { agent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", host: false, platform: "web" },
  ])("$platform for host=$host, agent '$agent'", ({ agent, host, platform }) => {
    setUserAgent(agent);
    if (host) installHost();
    expect(isDesktopHost()).toBe(host);
    expect(hostPlatform()).toBe(platform);
  });

  it("is decided afresh on every call", () => {
    expect(isDesktopHost()).toBe(false);
    installHost();
    expect(isDesktopHost()).toBe(true);
    delete window.__LF_HOST__;
    expect(hostPlatform()).toBe("web");
  });
});

describe("mediaUrl", () => {
  const cases = [
    { path: "", web: null, desktop: null },
    { path: undefined, web: null, desktop: null },
    { path: null, web: null, desktop: null },
    { path: "http://example.test/a.mp4", web: "http://example.test/a.mp4", desktop: "http://example.test/a.mp4" },
    { path: "https://example.test/a.png", web: "https://example.test/a.png", desktop: "https://example.test/a.png" },
    { path: "data:image/png;base64,AAAA", web: "data:image/png;base64,AAAA", desktop: "data:image/png;base64,AAAA" },
    { path: "blob:lf://localhost/1234", web: "blob:lf://localhost/1234", desktop: "blob:lf://localhost/1234" },
    {
      path: "/home/u/视频/my clip #1.mp4",
      web: "/home/u/视频/my clip #1.mp4",
      desktop: `asset://localhost/${encodeURIComponent("/home/u/视频/my clip #1.mp4")}`,
    },
    {
      path: "HTTPS://example.test/x",
      web: "HTTPS://example.test/x",
      desktop: "asset://localhost/HTTPS%3A%2F%2Fexample.test%2Fx",
    },
  ];

  it.each(cases)("in a browser: $path → $web", ({ path, web }) => {
    expect(mediaUrl(path)).toBe(web);
  });

  it.each(cases)("on the desktop: $path → $desktop", ({ path, desktop }) => {
    const host = installHost();
    expect(mediaUrl(path)).toBe(desktop);
    expect(host.convertFileSrc).toHaveBeenCalledTimes(desktop?.startsWith("asset:") ? 1 : 0);
  });
});

describe("invokeCommand", () => {
  it("hands the name and argument object to the host and resolves with its reply", async () => {
    const reply = { version: "1.1.13" };
    const host = installHost({ invoke: vi.fn(() => Promise.resolve(reply)) });
    await expect(invokeCommand("set_ui_theme", { theme: "light" })).resolves.toBe(reply);
    expect(host.invoke).toHaveBeenCalledWith("set_ui_theme", { theme: "light" });
  });

  it("sends an empty object when the command takes no arguments", async () => {
    const host = installHost();
    await invokeCommand("get_config");
    expect(host.invoke).toHaveBeenCalledWith("get_config", {});
  });

  it("rejects with the command's error text unchanged", async () => {
    installHost({ invoke: vi.fn(() => Promise.reject("保存配置失败: 磁盘已满")) });
    const error = await invokeCommand("save_config", { config: {} }).catch((e) => e);
    expect(error).toBe("保存配置失败: 磁盘已满");
  });

  it("rejects instead of throwing when the host throws or is absent", async () => {
    installHost({
      invoke: () => {
        throw new Error("bridge closed");
      },
    });
    await expect(invokeCommand("get_config")).rejects.toThrow("bridge closed");
    delete window.__LF_HOST__;
    await expect(invokeCommand("get_config")).rejects.toThrow("get_config");
    await expect(invokeCommand("get_config")).rejects.toThrow("当前不在桌面客户端中运行，无法调用 get_config");
  });
});

describe("listenEvent", () => {
  it("delivers the payload of every event and resolves with the host's unsubscribe", async () => {
    const listeners = new Map();
    const unlisten = vi.fn();
    installHost({
      listen: vi.fn((event, handler) => {
        listeners.set(event, handler);
        return Promise.resolve(unlisten);
      }),
    });
    const seen = [];
    const stop = await listenEvent("lf://wallpaper-state", (event) => seen.push(event.payload));
    listeners.get("lf://wallpaper-state")({ event: "lf://wallpaper-state", payload: { monitorId: "DISPLAY-1" } });
    expect(seen).toEqual([{ monitorId: "DISPLAY-1" }]);
    stop();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it("rejects without a desktop host", async () => {
    await expect(listenEvent("lf://wallpaper-state", () => {})).rejects.toThrow();
  });

  it("rejects instead of throwing when the host throws, and names the event without a host", async () => {
    installHost({
      listen: () => {
        throw new Error("bridge closed");
      },
    });
    await expect(listenEvent("lf://wallpaper-state", () => {})).rejects.toThrow("bridge closed");
    delete window.__LF_HOST__;
    await expect(listenEvent("lf://wallpaper-state", () => {})).rejects.toThrow(
      "当前不在桌面客户端中运行，无法订阅 lf://wallpaper-state",
    );
  });
});
