import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createRecordingContext } from "../wallpaper/scene/recordingContext.js";
import Thumbnail from "./Thumbnail.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(Thumbnail, props)));
  return container;
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  delete window.__LF_HOST__;
});

const shader = {
  id: "s",
  title: "极光",
  kind: "shader",
  shader: { colorA: "#111111", colorB: "#222222", colorC: "#333333" },
};

function fakePreviews({ cached = null } = {}) {
  const listeners = [];
  const stop = vi.fn();
  return {
    listeners,
    stop,
    previewSignature: vi.fn((item) => (item.kind === "shader" || item.kind === "scene" ? `sig:${item.id}` : null)),
    cachedPreview: vi.fn(() => cached),
    requestPreview: vi.fn((_item, listener) => {
      listeners.push(listener);
      return stop;
    }),
  };
}

describe("Thumbnail", () => {
  it("shows the stored thumbnail through the host's media URL, lazily", () => {
    window.__LF_HOST__ = { convertFileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}` };
    const page = render({ item: { title: "海", kind: "video", thumbnail: "/thumbs/a b.jpg" } });
    const img = page.querySelector("img");
    expect(img.getAttribute("src")).toBe("asset://localhost/%2Fthumbs%2Fa%20b.jpg");
    expect(img.className).toBe("wp-thumb");
    expect(img.getAttribute("alt")).toBe("海");
    expect(img.getAttribute("loading")).toBe("lazy");
    expect(img.getAttribute("decoding")).toBe("async");
  });

  it("prefers a stored thumbnail over a procedural preview", () => {
    const previews = fakePreviews({ cached: "data:image/png;base64,PREVIEW" });
    const page = render({ item: { ...shader, thumbnail: "data:image/png;base64,STORED" }, previews });
    expect(page.querySelector("img").getAttribute("src")).toBe("data:image/png;base64,STORED");
    expect(previews.requestPreview).not.toHaveBeenCalled();
  });

  it("uses a cached preview of a shader item at once", () => {
    const previews = fakePreviews({ cached: "data:image/png;base64,CACHED" });
    const page = render({ item: shader, imageClass: "big", previews });
    expect(page.querySelector("img.big").getAttribute("src")).toBe("data:image/png;base64,CACHED");
    expect(previews.requestPreview).not.toHaveBeenCalled();
  });

  it("requests a missing preview, shows the box meanwhile and stops listening on unmount", () => {
    const previews = fakePreviews();
    const page = render({
      item: { ...shader, kind: "scene", scene: { backgroundColorA: "#010101", backgroundColorB: "#020202" } },
      previews,
    });
    const box = page.querySelector(".wp-thumb-fallback");
    expect(box.style.background).toContain("linear-gradient");
    expect(box.querySelector("svg")).not.toBeNull();
    expect(previews.requestPreview).toHaveBeenCalledTimes(1);
    act(() => previews.listeners[0]("data:image/png;base64,FRESH"));
    expect(page.querySelector("img").getAttribute("src")).toBe("data:image/png;base64,FRESH");
    act(() => root.unmount());
    expect(previews.stop).toHaveBeenCalledTimes(1);
    root = createRoot(container);
  });

  it.each(["video", "image", "web", "shader", "unknown"])(
    "falls back to the gradient box for a %s item without a picture",
    (kind) => {
      const page = render({ item: { id: "x", title: "T", kind }, previews: fakePreviews() });
      expect(page.querySelector("img")).toBeNull();
      expect(page.querySelector(".wp-thumb.wp-thumb-fallback svg")).not.toBeNull();
    },
  );

  it("shows the page's own preview of a scene item once the idle pump has drawn it", () => {
    vi.useFakeTimers();
    const getContext = vi.spyOn(HTMLCanvasElement.prototype, "getContext");
    getContext.mockImplementation((type) => (type === "2d" ? createRecordingContext() : null));
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockImplementation(function toDataURL(type, quality) {
      return `data:${type};${this.width}x${this.height}@${quality}`;
    });
    try {
      const item = {
        id: "sc",
        title: "萤火",
        kind: "scene",
        scene: { backgroundColorA: "#0a0b0c", particles: { kind: "snow" } },
      };
      const page = render({ item });
      expect(page.querySelector(".wp-thumb-fallback")).not.toBeNull();
      act(() => vi.advanceTimersByTime(16));
      expect(page.querySelector("img").getAttribute("src")).toBe("data:image/jpeg;480x270@0.88");
      expect(getContext).toHaveBeenCalledWith("webgl2", expect.anything());
    } finally {
      vi.useRealTimers();
      vi.restoreAllMocks();
    }
  });

  it("hideFallback shows nothing without a picture and drops the alternative text", () => {
    expect(render({ item: { title: "T", kind: "video" }, hideFallback: true }).innerHTML).toBe("");
    act(() => root.unmount());
    container.remove();
    const page = render({ item: { title: "T", kind: "image", thumbnail: "https://x.test/t.png" }, hideFallback: true });
    expect(page.querySelector("img").getAttribute("alt")).toBe("");
    expect(page.querySelector("img").getAttribute("src")).toBe("https://x.test/t.png");
  });
});
