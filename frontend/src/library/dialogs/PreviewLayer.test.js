import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { textsEn } from "../../locale/textsEn.js";
import { textsZh } from "../../locale/textsZh.js";
import PreviewLayer from "./PreviewLayer.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// The real stage plays; the props it was given are kept for the checks.
const stageProps = vi.hoisted(() => []);
vi.mock("../../wallpaper/WallpaperStage.jsx", async (importOriginal) => {
  const { createElement: make } = await import("react");
  const { default: RealStage } = await importOriginal();
  return {
    default: function RecordedStage(props) {
      stageProps.push(props);
      return make(RealStage, props);
    },
  };
});

let root;
let container;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(PreviewLayer, props)));
  return container;
}

const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

beforeEach(() => {
  stageProps.length = 0;
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => ({ drawImage: vi.fn() }));
  vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockImplementation(function toDataURL(type) {
    return `data:${type};${this.width}x${this.height}`;
  });
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.restoreAllMocks();
});

const image = {
  id: "img-1",
  title: "湖",
  kind: "image",
  path: "https://example.com/lake.jpg",
  width: 2560,
  height: 1440,
};

const settings = {
  audio: true,
  volume: 0.3,
  transitionStyle: "zoom",
  transitionDurationMs: 800,
  mouseParallax: false,
  audioReactive: false,
};

function setup(extra = {}) {
  const props = {
    texts: textsZh,
    item: image,
    settings,
    platform: "linux",
    onSnapshot: vi.fn(),
    onLockscreen: vi.fn(),
    onApply: vi.fn(),
    onClose: vi.fn(),
    ...extra,
  };
  return { page: render(props), props };
}

const actions = (page) => [...page.querySelectorAll("button")].map((b) => b.dataset.action);

function giveNaturalSize(element, width, height) {
  Object.defineProperty(element, "naturalWidth", { value: width });
  Object.defineProperty(element, "naturalHeight", { value: height });
}

describe("PreviewLayer", () => {
  it("is a modal layer named by its caption of title, resolution and kind", () => {
    const { page } = setup();
    const dialog = page.querySelector('[role="dialog"]');
    expect(dialog.className).toBe("lib-preview");
    expect(dialog.parentElement.className).toBe("lib-preview-layer");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")).textContent).toBe("湖 · 2K · 图片");
    expect(page.querySelector('[data-action="apply"]').textContent).toBe(textsZh.library.applyDesktop);
  });

  it("speaks English when asked", () => {
    const { page } = setup({ english: true, texts: textsEn, onAdjust: vi.fn() });
    expect(page.querySelector(".lib-preview__caption").textContent).toBe("湖 · 2K · Image");
    expect([...page.querySelectorAll("button")].map((b) => b.textContent)).toEqual([
      "Adjust & Speed",
      "Save Snapshot",
      textsEn.library.applyDesktop,
      "Close",
    ]);
  });

  it.each([
    { name: "no adjust handler, not on Windows", extra: {}, shown: ["snapshot", "apply", "close"] },
    {
      name: "an adjust handler on Windows",
      extra: { onAdjust: () => {}, platform: "windows" },
      shown: ["adjust", "snapshot", "lockscreen", "apply", "close"],
    },
  ])("offers its buttons with $name", ({ extra, shown }) => {
    expect(actions(setup(extra).page)).toEqual(shown);
  });

  it("plays the item with the live data and the sound, transition and canvas switches of the settings", () => {
    const live = {
      spectrum: { bands: Array(16).fill(0.5), bass: 0.4, mid: 0.3, treble: 0.2, active: true },
      sysStats: { cpuPercent: 12, memPercent: 40 },
      mediaInfo: { title: "曲", artist: "人", album: "", playing: true, sourceApp: "player" },
    };
    const { props } = setup(live);
    expect(stageProps.at(-1)).toMatchObject({
      item: image,
      ...live,
      muted: false,
      volume: 0.3,
      transitionStyle: "zoom",
      transitionDurationMs: 800,
      mouseParallax: false,
      audioReactive: false,
    });
    act(() => root.render(createElement(PreviewLayer, { ...props, settings: { ...settings, audio: false } })));
    expect(stageProps.at(-1).muted).toBe(true);
  });

  it("plays a video with the settings' sound", () => {
    const { page } = setup({ item: { ...image, id: "v", kind: "video", path: "https://example.com/a.mp4" } });
    const video = page.querySelector(".lib-preview__stage video");
    expect(video.muted).toBe(false);
    expect(video.volume).toBeCloseTo(0.3);
  });

  it("hands the stage's picture to the snapshot and lock-screen handlers", () => {
    const { page, props } = setup({ platform: "windows" });
    giveNaturalSize(page.querySelector(".lib-preview__stage img"), 3840, 2160);
    click(page.querySelector('[data-action="snapshot"]'));
    click(page.querySelector('[data-action="lockscreen"]'));
    expect(props.onSnapshot).toHaveBeenCalledExactlyOnceWith("data:image/png;1920x1080");
    expect(props.onLockscreen).toHaveBeenCalledExactlyOnceWith("data:image/png;1920x1080");
    expect(props.onClose).not.toHaveBeenCalled();
  });

  it("hands null when the stage has no picture to take", () => {
    const web = { ...image, id: "w", kind: "web", path: "https://example.com/clock" };
    const { page, props } = setup({ item: web, platform: "windows" });
    click(page.querySelector('[data-action="snapshot"]'));
    click(page.querySelector('[data-action="lockscreen"]'));
    expect(props.onSnapshot).toHaveBeenCalledExactlyOnceWith(null);
    expect(props.onLockscreen).toHaveBeenCalledExactlyOnceWith(null);
  });

  it("applies, adjusts and closes from its buttons", () => {
    const onAdjust = vi.fn();
    const { page, props } = setup({ onAdjust });
    click(page.querySelector('[data-action="adjust"]'));
    click(page.querySelector('[data-action="apply"]'));
    expect(onAdjust).toHaveBeenCalledOnce();
    expect(props.onApply).toHaveBeenCalledOnce();
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector('[data-action="close"]'));
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("closes on a click outside the stage but not on the stage or its bar", () => {
    const { page, props } = setup();
    click(page.querySelector(".lib-preview__stage img"));
    click(page.querySelector(".lib-preview__stage"));
    click(page.querySelector(".lib-preview__bar"));
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector(".lib-preview-layer"));
    expect(props.onClose).toHaveBeenCalledOnce();
  });
});
