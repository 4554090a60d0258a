import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import FocusModeView from "./FocusModeView.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const ITEMS = [
  { id: "lake", title: "湖光", kind: "image", path: "/media/lake.png", width: 1920, height: 1080 },
  { id: "peak", title: "雪山", kind: "image", path: "/media/peak.png", width: 1920, height: 1080 },
];
const CONFIG = {
  wallpapers: ITEMS,
  assignments: [{ monitorId: "DISPLAY-1", wallpaperId: "peak" }],
  settings: { audio: false, volume: 0.4, mouseParallax: false, audioReactive: false },
  schedule: { rules: [] },
};

let root;
let container;
let tones;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(FocusModeView, props)));
  return container;
}

const $ = (css) => container.querySelector(css);
const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));
const digits = () => $(".focus-timer__digits").textContent;
const advance = (ms) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 4, 1, 9, 30, 0) });
  tones = [];
  window.AudioContext = class {
    currentTime = 0;
    destination = {};
    createOscillator() {
      const tone = { frequency: { value: 0 }, connect() {}, start() {}, stop() {} };
      tones.push(tone);
      return tone;
    }
    createGain() {
      return { gain: { setValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect() {} };
    }
    close() {
      return Promise.resolve();
    }
  };
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  delete window.AudioContext;
  vi.useRealTimers();
});

describe("FocusModeView", () => {
  it("shows the clock, the date, the assigned wallpaper and a 25-minute timer", () => {
    render({ config: CONFIG, onToast: vi.fn() });
    expect($(".focus-clock").textContent).toBe("09:30");
    expect($(".focus-date").textContent).toBe("2026年5月1日  星期五");
    expect($(".focus-page__stage img").getAttribute("alt")).toBe("雪山");
    expect(digits()).toBe("25:00");
    expect($("[data-focus-minutes='25']").getAttribute("aria-pressed")).toBe("true");
    expect([...container.querySelectorAll("option")].map((o) => o.textContent)).toEqual(["背景：湖光", "背景：雪山"]);
  });

  it("counts down once a second, chimes and toasts at the end, and restarts a full period", () => {
    const onToast = vi.fn();
    render({ config: CONFIG, onToast });
    click($("[data-focus-minutes='5']"));
    click($("[data-action='focus-toggle']"));
    expect($("[data-action='focus-toggle']").textContent).toBe("暂停专注");
    advance(1000);
    expect(digits()).toBe("04:59");
    expect($(".focus-clock").textContent).toBe("09:30");
    advance(298_000);
    expect(digits()).toBe("00:01");
    expect(tones).toEqual([]);
    advance(1000);
    expect(digits()).toBe("00:00");
    expect(tones.map((tone) => tone.frequency.value)).toEqual([523.25, 659.25, 783.99]);
    expect(onToast).toHaveBeenCalledExactlyOnceWith("专注时间到！休息一下眼睛吧");
    expect($("[role='progressbar']").getAttribute("aria-valuenow")).toBe("100");
    advance(5000);
    expect(digits()).toBe("00:00");
    click($("[data-action='focus-toggle']"));
    expect(digits()).toBe("05:00");
    advance(2000);
    expect(digits()).toBe("04:58");
  });

  it("stops when a new length is chosen and refills on reset", () => {
    render({ config: CONFIG, onToast: vi.fn() });
    click($("[data-action='focus-toggle']"));
    advance(3000);
    click($("[data-focus-minutes='45']"));
    expect(digits()).toBe("45:00");
    advance(3000);
    expect(digits()).toBe("45:00");
    expect($("[data-action='focus-toggle']").textContent).toBe("开始专注");
    click($("[data-action='focus-toggle']"));
    advance(61_000);
    click($("[data-action='focus-reset']"));
    expect(digits()).toBe("45:00");
    advance(2000);
    expect(digits()).toBe("45:00");
  });

  it("shows no stage and an empty selector for an empty library, and the first dated rule's pill", () => {
    const rules = [
      { name: "周会", enabled: true, trigger: { triggerType: "weekly", days: [1] } },
      { name: "纪念日", enabled: true, trigger: { triggerType: "annualDate", month: 5, day: 3 } },
    ];
    render({ config: { ...CONFIG, wallpapers: [], assignments: [], schedule: { rules } }, onToast: vi.fn() });
    expect($(".lf-stage")).toBeNull();
    expect(container.querySelectorAll("option")).toHaveLength(0);
    expect($(".focus-pill").textContent).toBe("距离 纪念日 还有 2 天");
  });

  it("flips to its own full screen when the request fails and hides idle controls after 3 s", async () => {
    render({ config: CONFIG, onToast: vi.fn() });
    await act(async () => {
      $("[data-action='focus-fullscreen']").dispatchEvent(new MouseEvent("click", { bubbles: true }));
    });
    expect($(".focus-page").dataset.fullscreen).toBe("true");
    expect($("[data-action='focus-fullscreen']").textContent).toBe("退出屏保");
    const move = () => act(() => $(".focus-page").dispatchEvent(new MouseEvent("mousemove", { bubbles: true })));
    move();
    advance(2900);
    expect($(".focus-controls")).not.toBeNull();
    advance(200);
    expect($(".focus-controls")).toBeNull();
    move();
    expect($(".focus-controls")).not.toBeNull();
    advance(3100);
    expect($(".focus-controls")).toBeNull();
    // Leaving full screen by any means (Escape included) shows the controls again.
    act(() => document.dispatchEvent(new Event("fullscreenchange")));
    expect($(".focus-page").dataset.fullscreen).toBe("false");
    expect($(".focus-controls")).not.toBeNull();
    advance(5000);
    expect($(".focus-controls")).not.toBeNull();
  });
});
