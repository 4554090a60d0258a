import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import WallpaperStage from "./WallpaperStage.jsx";
import { captureStageSnapshot } from "./stageSnapshot.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// jsdom draws nothing: each canvas hands out a recording context and reads back as its pixel size.
let contexts;

beforeEach(() => {
  contexts = [];
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function getContext() {
    const context = { canvas: this, drawImage: vi.fn() };
    contexts.push(context);
    return context;
  });
  vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockImplementation(function toDataURL(type) {
    return `data:${type};${this.width}x${this.height}`;
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

function holder(...children) {
  const element = document.createElement("div");
  element.append(...children);
  return element;
}

function canvasOf(width, height) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

function withSize(tag, widthKey, heightKey, width, height) {
  const element = document.createElement(tag);
  Object.defineProperty(element, widthKey, { value: width });
  Object.defineProperty(element, heightKey, { value: height });
  return element;
}

const videoOf = (width, height) => withSize("video", "videoWidth", "videoHeight", width, height);
const imageOf = (width, height) => withSize("img", "naturalWidth", "naturalHeight", width, height);

describe("captureStageSnapshot", () => {
  it("gives nothing without an element or without a picture in it", () => {
    expect(captureStageSnapshot(null)).toBeNull();
    expect(captureStageSnapshot(holder())).toBeNull();
    expect(captureStageSnapshot(holder(document.createElement("iframe")))).toBeNull();
  });

  it("draws a fresh frame through the render-now hook before reading the canvas at its pixel size", () => {
    const canvas = canvasOf(1280, 720);
    const order = [];
    canvas.__lfRenderNow = vi.fn(() => order.push("draw"));
    HTMLCanvasElement.prototype.toDataURL.mockImplementation(function toDataURL(type) {
      order.push("read");
      return `data:${type};${this.width}x${this.height}`;
    });
    expect(captureStageSnapshot(holder(canvas), 640)).toBe("data:image/png;1280x720");
    expect(order).toEqual(["draw", "read"]);
  });

  it("reads a canvas without the hook as it is", () => {
    expect(captureStageSnapshot(holder(canvasOf(300, 150)))).toBe("data:image/png;300x150");
  });

  it("gives nothing for a canvas that cannot be read", () => {
    HTMLCanvasElement.prototype.toDataURL.mockImplementation(() => {
      throw new DOMException("tainted", "SecurityError");
    });
    expect(captureStageSnapshot(holder(canvasOf(300, 150)))).toBeNull();
  });

  const scaled = [
    { name: "a 3840-wide video", source: () => videoOf(3840, 2160), maxWidth: undefined, size: "1920x1080" },
    { name: "a 1280-wide video", source: () => videoOf(1280, 720), maxWidth: undefined, size: "1280x720" },
    { name: "a video under a smaller bound", source: () => videoOf(1001, 333), maxWidth: 500, size: "500x166" },
    { name: "an image at its natural size", source: () => imageOf(4000, 3000), maxWidth: 1000, size: "1000x750" },
    { name: "a small image", source: () => imageOf(64, 48), maxWidth: undefined, size: "64x48" },
  ];

  for (const { name, source, maxWidth, size } of scaled) {
    it(`draws ${name} into a ${size} picture`, () => {
      const element = source();
      expect(captureStageSnapshot(holder(element), maxWidth)).toBe(`data:image/png;${size}`);
      expect(contexts).toHaveLength(1);
      const [w, h] = size.split("x").map(Number);
      expect(contexts[0].drawImage).toHaveBeenCalledWith(element, 0, 0, w, h);
    });
  }

  it("passes over a picture that has no size yet", () => {
    expect(captureStageSnapshot(holder(canvasOf(0, 150), videoOf(0, 0), imageOf(64, 48)))).toBe("data:image/png;64x48");
    expect(captureStageSnapshot(holder(imageOf(0, 0)))).toBeNull();
  });

  it("tries only the first canvas, video and image found", () => {
    expect(captureStageSnapshot(holder(canvasOf(0, 0), canvasOf(300, 150)))).toBeNull();
    expect(captureStageSnapshot(holder(videoOf(0, 0), videoOf(640, 360)))).toBeNull();
  });

  it("gives nothing when the frame cannot be drawn", () => {
    HTMLCanvasElement.prototype.getContext.mockImplementation(() => null);
    expect(captureStageSnapshot(holder(videoOf(640, 360)))).toBeNull();
    HTMLCanvasElement.prototype.getContext.mockImplementation(() => ({
      drawImage: () => {
        throw new DOMException("not decoded", "InvalidStateError");
      },
    }));
    expect(captureStageSnapshot(holder(imageOf(640, 360)))).toBeNull();
  });
});

describe("snapshots of a wallpaper stage", () => {
  let root;
  let container;

  function showStage(item) {
    container = document.createElement("div");
    document.body.append(container);
    root = createRoot(container);
    act(() => root.render(createElement(WallpaperStage, { item })));
    return container;
  }

  afterEach(() => act(() => root.unmount()));

  it("takes an image item's raw picture, without its colour adjustment", () => {
    const page = showStage({
      id: "i",
      title: "湖",
      kind: "image",
      path: "https://example.com/lake.jpg",
      adjustments: { brightness: 1.4 },
    });
    const image = page.querySelector("img");
    expect(image.style.filter).toContain("brightness");
    Object.defineProperty(image, "naturalWidth", { value: 2560 });
    Object.defineProperty(image, "naturalHeight", { value: 1440 });
    expect(captureStageSnapshot(page)).toBe("data:image/png;1920x1080");
    expect(contexts[0].drawImage).toHaveBeenCalledWith(image, 0, 0, 1920, 1080);
    expect(contexts[0].filter).toBeUndefined();
  });

  it("gives nothing for a web item", () => {
    const page = showStage({ id: "w", title: "钟", kind: "web", path: "https://example.com/clock" });
    expect(captureStageSnapshot(page)).toBeNull();
  });
});
