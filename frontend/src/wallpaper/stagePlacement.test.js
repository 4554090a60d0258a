import { describe, expect, it } from "vitest";
import { entryTransition, objectFitFor, spanPlacement } from "./stagePlacement.js";

describe("objectFitFor", () => {
  it.each([
    ["contain", "contain"],
    ["stretch", "fill"],
    ["center", "none"],
    ["cover", "cover"],
    ["tile", "cover"],
    [undefined, "cover"],
  ])("%s gives %s", (fit, css) => {
    expect(objectFitFor(fit)).toBe(css);
  });
});

describe("span placement", () => {
  it("cuts this monitor's part out of the union of all monitors", () => {
    expect(spanPlacement("span", [0, 0, 3840, 1080], [1920, 0, 1920, 1080])).toEqual({
      position: "absolute",
      width: "200%",
      height: "100%",
      left: "-100%",
      top: "0%",
    });
    expect(spanPlacement("span", [-1280, -200, 3200, 1280], [0, 0, 1920, 1080])).toMatchObject({
      left: `${(-1280 / 1920) * 100}%`,
      top: `${(-200 / 1080) * 100}%`,
    });
  });

  it.each([
    { layout: "clone", span: [0, 0, 3840, 1080], monitor: [1920, 0, 1920, 1080] },
    { layout: "perMonitor", span: [0, 0, 3840, 1080], monitor: [1920, 0, 1920, 1080] },
    { layout: "span", span: [0, 0, 3840, 1080], monitor: [1920, 0, 0, 1080] },
    { layout: "span", span: [0, 0, 3840, 0], monitor: [1920, 0, 1920, 1080] },
    { layout: "span", span: undefined, monitor: [1920, 0, 1920, 1080] },
    { layout: "span", span: [0, 0, 3840, 1080], monitor: undefined },
  ])("is off for $layout with $span and $monitor", ({ layout, span, monitor }) => {
    expect(spanPlacement(layout, span, monitor)).toBeNull();
  });
});

describe("entry transition", () => {
  it.each([
    { style: "fade", ms: 550, expected: { className: "lf-trans-fade", durationMs: 550 } },
    { style: "slide", ms: 50, expected: { className: "lf-trans-slide", durationMs: 100 } },
    { style: "zoom", ms: 5000, expected: { className: "lf-trans-zoom", durationMs: 2000 } },
    { style: "fade", ms: 0, expected: null },
    { style: "none", ms: 550, expected: null },
    { style: undefined, ms: 550, expected: null },
  ])("$style over $ms ms", ({ style, ms, expected }) => {
    expect(entryTransition(style, ms)).toEqual(expected);
  });
});
