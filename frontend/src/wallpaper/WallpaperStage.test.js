import { act, createElement, createRef } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import WallpaperStage from "./WallpaperStage.jsx";
import { callsNamed, createRecordingContext } from "./scene/recordingContext.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;
let getContext;

function showStage(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(WallpaperStage, props)));
  return container;
}

function update(props) {
  act(() => root.render(createElement(WallpaperStage, props)));
}

const item = (kind, extra = {}) => ({
  id: `${kind}-1`,
  title: `${kind} title`,
  kind,
  path: `/media/${kind}.bin`,
  ...extra,
});

beforeEach(() => {
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.reject(new Error("refused")));
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
  getContext = vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => null);
  vi.stubGlobal(
    "requestAnimationFrame",
    vi.fn(() => 7),
  );
  vi.stubGlobal("cancelAnimationFrame", vi.fn());
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("wallpaper stage elements", () => {
  it.each([
    { kind: "video", tag: "VIDEO", className: "lf-stage-media lf-trans-fade" },
    { kind: "image", tag: "IMG", className: "lf-stage-media lf-trans-fade" },
    { kind: "unknown", tag: "IMG", className: "lf-stage-media lf-trans-fade" },
    { kind: "web", tag: "IFRAME", className: "lf-stage-iframe lf-trans-fade" },
    { kind: "shader", tag: "CANVAS", className: "lf-stage-canvas lf-trans-fade" },
    { kind: "scene", tag: "CANVAS", className: "lf-stage-canvas lf-trans-fade" },
  ])("$kind plays in a $tag", ({ kind, tag, className }) => {
    const stage = showStage({ item: item(kind), className: "preview" }).firstElementChild;
    expect(stage.className).toBe("lf-stage preview");
    expect(stage.firstElementChild.tagName).toBe(tag);
    expect(stage.firstElementChild.className).toBe(className);
    expect(stage.firstElementChild.style.animationDuration).toBe("550ms");
  });

  it.each([
    { kind: "video", text: "视频文件不可用" },
    { kind: "web", text: "网页文件不可用" },
    { kind: "image", text: "图片文件不可用" },
  ])("an empty $kind path shows '$text'", ({ kind, text }) => {
    const empty = showStage({ item: item(kind, { path: "" }) }).querySelector(".lf-stage-empty");
    expect(empty.textContent).toBe(text);
  });

  it("frames web pages without same-origin rights or referrer", () => {
    const frame = showStage({ item: item("web", { path: "https://example.org/page" }) }).querySelector("iframe");
    expect(frame.getAttribute("src")).toBe("https://example.org/page");
    expect(frame.getAttribute("sandbox")).toBe("allow-scripts allow-forms");
    expect(frame.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(frame.getAttribute("title")).toBe("web title");
  });

  it("applies fit, adjustments, vignette and span placement to an image", () => {
    const stage = showStage({
      item: item("image", { adjustments: { brightness: 1.2, flipH: true, vignette: 0.5 } }),
      fit: "contain",
      layout: "span",
      spanBounds: [0, 0, 3840, 1080],
      monitorRect: [1920, 0, 1920, 1080],
      transitionStyle: "none",
    });
    const picture = stage.querySelector("img");
    expect(picture.className).toBe("lf-stage-media");
    expect(picture.getAttribute("alt")).toBe("image title");
    expect(picture.style.objectFit).toBe("contain");
    expect(picture.style.filter).toBe("brightness(1.200)");
    expect(picture.style.transform).toBe("translate(0.00%, 0.00%) scale(-1.000, 1.000)");
    expect([
      picture.style.position,
      picture.style.width,
      picture.style.height,
      picture.style.left,
      picture.style.top,
    ]).toEqual(["absolute", "200%", "100%", "-100%", "0%"]);
    expect(stage.querySelector(".lf-stage-vignette").style.background).toContain("0.525");
  });

  it("leaves span placement and fit to media, never to canvases", () => {
    const canvas = showStage({
      item: item("shader"),
      layout: "span",
      spanBounds: [0, 0, 3840, 1080],
      monitorRect: [1920, 0, 1920, 1080],
    }).querySelector("canvas");
    expect(canvas.style.position).toBe("");
    expect(canvas.style.objectFit).toBe("");
  });
});

describe("wallpaper stage video", () => {
  it("sets sound and rate, plays unless paused, and keeps its element across states", () => {
    const props = { item: item("video", { adjustments: { muteOverride: false, volumeOverride: 2, playbackRate: 4 } }) };
    const video = showStage(props).querySelector("video");
    expect([video.muted, video.volume, video.playbackRate, video.loop]).toEqual([false, 1, 2, true]);
    expect(HTMLMediaElement.prototype.play).toHaveBeenCalledTimes(1);
    update({ ...props, paused: true });
    expect(container.querySelector("video")).toBe(video);
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalledTimes(1);
    update({ ...props, item: { ...props.item, id: "video-2" } });
    expect(container.querySelector("video")).not.toBe(video);
  });
});

describe("wallpaper stage canvas", () => {
  it("reports a missing WebGL2, hands out its canvas and rebuilds only for new canvas settings", () => {
    const onShaderError = vi.fn();
    const stageRef = createRef();
    const shader = item("shader", { shader: { preset: "aurora" } });
    showStage({ item: shader, onShaderError, stageRef });
    const canvas = container.querySelector("canvas");
    expect(stageRef.current).toBe(canvas);
    expect(typeof canvas.__lfRenderNow).toBe("function");
    expect(onShaderError).toHaveBeenCalledWith("当前渲染环境不支持硬件着色器预览");
    const builds = getContext.mock.calls.length;

    update({ item: shader, onShaderError, stageRef, paused: true, fpsCap: 30, muted: false });
    expect(getContext.mock.calls.length).toBe(builds);
    expect(cancelAnimationFrame).toHaveBeenCalled();

    update({ item: { ...shader, shader: { preset: "aurora", speed: 2 } }, onShaderError, stageRef });
    expect(getContext.mock.calls.length).toBe(builds + 1);
    expect(container.querySelector("canvas")).toBe(canvas);
  });

  it("gives a new id a new canvas that replays the entry transition", () => {
    const settings = { preset: "aurora" };
    showStage({ item: { ...item("shader"), id: "one", shader: settings } });
    const first = container.querySelector("canvas");
    update({ item: { ...item("shader"), id: "two", shader: settings } });
    const second = container.querySelector("canvas");
    expect(second).not.toBe(first);
    expect(second.className).toContain("lf-trans-fade");
    expect(first.__lfRenderNow).toBeUndefined();
    expect(typeof second.__lfRenderNow).toBe("function");
  });

  it("paints a scene with the statistics it is given and keeps its picture still while paused", () => {
    const painted = createRecordingContext();
    getContext.mockImplementation((type) => (type === "2d" ? painted : null));
    const scene = {
      particles: { kind: "snow", count: 4 },
      widgets: { showSystemStats: true, opacity: 1 },
    };
    showStage({ item: item("scene", { scene }), paused: true, sysStats: { cpuPercent: 12, memPercent: 34 } });
    expect(callsNamed(painted.log, "fillText").map((entry) => entry[1])).toEqual(["CPU 12% · 内存 34%"]);
    const still = callsNamed(painted.log, "arc").slice(-4);
    container.querySelector("canvas").__lfRenderNow();
    expect(callsNamed(painted.log, "arc").slice(-4)).toEqual(still);
  });
});
